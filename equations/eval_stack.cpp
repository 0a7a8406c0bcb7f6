/*
 * Keeps numbers and text on a stack whose cells count from 1; taking from an empty one shows a
 * message and gives a default cell.
 */
#include "equations/eval_stack.h"

#include "core/numbers.h"
#include "platform/platform.h"

EvalStackRecord EvalStack;

double StackCell::AsNumber() const {
  switch (kind) {
    case Kind::Number: return number;
    case Kind::Text: return LeadingNumber(text);
    case Kind::Empty: break;
  }
  return 0;
}

std::string StackCell::AsText() const {
  switch (kind) {
    case Kind::Number: return DoubleText(number);
    case Kind::Text: return text;
    case Kind::Empty: break;
  }
  return {};
}

// Cells keep their memory and old values; only the counts restart, so the big stack message can
// show again.
void EvalStackRecord::Reset() {
  count_ = 0;
  capacity_ = 0;
  bigStackShown_ = false;
}

void EvalStackRecord::Push(StackCell v) {
  ++count_;
  if (count_ > capacity_) {
    // The 11th push raises capacity_ from 10 to 20 and cells_ to at least 21 entries, index 0
    // staying unused.
    capacity_ += 10;
    if (cells_.size() < static_cast<size_t>(capacity_) + 1) cells_.resize(capacity_ + 1);
  }
  if (capacity_ > kBigStackCapacity && !bigStackShown_) {
    bigStackShown_ = true;
    PUi().MessageBox("big stack ???", MsgIcon::None, MsgButtons::Ok, "");
  }
  cells_[count_] = std::move(v);
}

StackCell EvalStackRecord::Pop() {
  if (count_ <= 0) {
    PUi().MessageBox("Stack Pop on empty stack", MsgIcon::Critical, MsgButtons::Ok, "");
    return {};
  }
  return std::move(cells_[count_--]);
}

StackCell EvalStackRecord::Peek() const {
  if (count_ <= 0) {
    PUi().MessageBox("Stack is empty", MsgIcon::None, MsgButtons::Ok, "");
    return {};
  }
  return cells_[count_];
}
