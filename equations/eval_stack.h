// The stack of the equation translator: cells that hold a text or a number
// (or nothing), numbered from 1. The translator keeps operators and function
// names on it. The point evaluator runs compiled token programs on a plain
// numeric stack that shows the same messages (token_program.h).
#pragma once
#include <string>
#include <vector>

struct StackCell {
  enum class Kind { Empty, Number, Text };
  Kind kind = Kind::Empty;
  double number = 0;
  std::string text;

  static StackCell Of(double v) { return StackCell{Kind::Number, v, {}}; }
  static StackCell Of(std::string t) { return StackCell{Kind::Text, 0, std::move(t)}; }
  // An empty cell reads as 0 and as ""; a text reads as its leading number,
  // a number as its general number text.
  double AsNumber() const;
  std::string AsText() const;
};

// Capacity above which a push warns "big stack ???".
constexpr int kBigStackCapacity = 2000;

class EvalStackRecord {
 public:
  // Count and capacity back to 0; the storage stays allocated.
  void Reset();
  // Grows the capacity by 10 cells when full; while the capacity is above
  // 2000 a push shows "big stack ???" (no icon), once until the next
  // Reset, and still completes.
  void Push(StackCell v);
  // "Stack Pop on empty stack" (critical icon) and an empty cell when empty.
  StackCell Pop();
  // "Stack is empty" (no icon) and an empty cell when empty.
  StackCell Peek() const;
  int count() const { return count_; }
  int capacity() const { return capacity_; }

 private:
  int count_ = 0;
  int capacity_ = 0;
  bool bigStackShown_ = false;  // one warning per translation, not one per push
  std::vector<StackCell> cells_ = std::vector<StackCell>(1);  // cell 0 unused
};

extern EvalStackRecord EvalStack;
