// The translator is an operator-precedence scanner driven character by
// character. `state` says what may come next:
//   0 start, 1 after an operand (an operator or a closer is expected),
//   2 after a two-operand operator or an opener that follows a function name,
//   3 after a function name or a prefix sign.
#include "equations/translator.h"

#include <algorithm>

#include "core/numbers.h"
#include "equations/eval_stack.h"
#include "equations/function_table.h"
#include "equations/spelling_hints.h"

std::string EquationErrorText;

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOpener(char c) { return c == '(' || c == '[' || c == '{'; }
bool IsCloser(char c) { return c == ')' || c == ']' || c == '}'; }
bool IsOperator(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == 'E' || c == ',';
}
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// 1-based character position of byte `index` (UTF-8 sequences count as one).
int16_t CharPosition(std::string_view text, size_t index) {
  int count = 1;
  for (size_t k = 0; k < index && k < text.size(); ++k)
    if (!IsContinuationByte(text[k])) ++count;
  if (index > text.size()) count += static_cast<int>(index - text.size());
  return static_cast<int16_t>(count);
}

int CharCount(std::string_view text) {
  int count = 0;
  for (char c : text)
    if (!IsContinuationByte(c)) ++count;
  return count;
}

// The whole character (its UTF-8 sequence) at byte `index`, upper-cased.
std::string CharAt(std::string_view text, size_t index) {
  size_t end = index + 1;
  while (end < text.size() && IsContinuationByte(text[end])) ++end;
  return ToUpper(text.substr(index, end - index));
}

}  // namespace

int16_t OperatorPrecedence(std::string_view token) {
  if (FindFunction(token) != 0) return 44;
  if (token == ",") return 1;
  if (token == "+" || token == "-") return 2;
  if (token == "*" || token == "/") return 3;
  if (token == "^") return 4;
  if (token == "(-)") return 10;
  if (token == "E" || token == "e") return 99;
  return 0;
}

bool CheckReferenceFormat(std::string_view five) {
  five = five.substr(0, 5);
  size_t point = five.find('.');  // 0-based; the W is at 0
  if (point == std::string_view::npos || point < 1 || point > 3) {
    EquationErrorText = "Expecting 'wX.X' format.";
    return false;
  }
  double window = LeadingNumber(five.substr(1, point));
  if (!(window >= 1 && window <= kMaxSlots)) {
    EquationErrorText = "Invalid window # (1 to " + IntText(kMaxSlots) + " only)";
    return false;
  }
  int signal = 0;
  if (point + 1 < five.size() && IsDigit(five[point + 1])) signal = five[point + 1] - '0';
  if (signal > kMaxSignals) {
    EquationErrorText = "Invalid signal # (0 to " + IntText(kMaxSignals) + " only)";
    return false;
  }
  return true;
}

int16_t TranslateEquation(std::string_view eq, std::string& rpn) {
  EvalStack.Reset();
  if (CharCount(eq) > kMaxEquationLength) {
    EquationErrorText = "Equation too long (more than" + IntText(kMaxEquationLength) + " characters)";
    return kMaxEquationLength + 1;
  }
  int state = 0;
  int lastArgCount = 0;
  Flag lastIsSet = kFalse;
  int depth = 0;
  const size_t n = eq.size();

  auto fail = [&](size_t index, const std::string& message) {
    EquationErrorText = message;
    // A name spelt as other languages spell it gets a word on what to write.
    if (std::string hint = SpellingHint(eq, index); !hint.empty()) EquationErrorText += "\n" + hint;
    return CharPosition(eq, index);
  };
  auto emit = [&](std::string_view token) {
    rpn += token;
    rpn += ' ';
  };

  for (size_t i = 0; i < n; ++i) {
    const char c = Upper(eq[i]);

    if (int slot = FunctionAt(eq, i); slot != 0) {
      const FunctionEntry& f = FunctionTable[slot];
      i += f.name.size() - 1;
      lastArgCount = f.argCount;
      lastIsSet = f.isSetFunction;
      EvalStack.Push(StackCell::Of(f.name));
      state = 3;
    } else if (c == 'P' && i + 1 < n && Upper(eq[i + 1]) == 'I') {
      if (state == 1) return fail(i, "Operator expected");
      emit("PI");
      ++i;
      state = 1;
    } else if (c == 'W') {
      std::string_view five = eq.substr(i, 5);
      if (!CheckReferenceFormat(five)) return fail(i, EquationErrorText);
      if (state == 1) return fail(i, "Operator expected");
      // W, the window digits, the point and one signal character (all of
      // its bytes). Blanks inside would cut the token in two, and other
      // control characters have no place in it either: none are kept.
      size_t end = i + five.find('.') + 2;
      while (end < n && IsContinuationByte(eq[end])) ++end;
      std::string token;
      for (char k : ToUpper(eq.substr(i, end - i)))
        if (static_cast<unsigned char>(k) > ' ') token.push_back(k);
      emit(token);
      i = std::min(end, n) - 1;  // at the signal character; the loop's step moves past it
      state = 1;
    } else if (c == 'X' || c == 'I') {
      if (state == 1) return fail(i, "Operator expected");
      emit(c == 'X' ? "X" : "I");
      state = 1;
    } else if (c == '"') {
      if (!lastIsSet) return fail(i, "Parameters allowed only in Set fuctions");
      size_t close = eq.find('"', i + 1);
      if (close == std::string_view::npos) return fail(i, "Open paramater found in Set function");
      emit(eq.substr(i + 1, close - i - 1));
      i = close;
      state = 1;
    } else if (c == '?') {
      return fail(i, "New signal has not been defined");
    } else if (IsOpener(c)) {
      if (state == 1) return fail(i, "Operator expected");
      EvalStack.Push(StackCell::Of(std::string(1, c)));
      if (state == 3) state = 2;
      ++depth;
    } else if (IsCloser(c)) {
      if (state != 1) return fail(i, "Operand expected");
      if (depth == 0) return fail(i, "Closing parenthesis without matching open parenthesis");
      // Any opener closes any bracket kind.
      while (EvalStack.count() > 0) {
        std::string top = EvalStack.Pop().AsText();
        if (top.size() == 1 && IsOpener(top[0])) break;
        emit(top);
      }
      lastArgCount = 0;
      --depth;
    } else if (!IsOperator(c)) {
      if (IsDigit(c) || c == '.') {
        if (state == 1) return fail(i, "Operator expected");
        size_t start = i;
        bool point = false;
        while (i < n && (IsDigit(eq[i]) || eq[i] == '.')) {
          if (eq[i] == '.') {
            if (point) return fail(i, "Operand contains multiple decimal points");
            point = true;
          }
          ++i;
        }
        std::string_view number = eq.substr(start, i - start);
        if (number == ".") return fail(start, "Invalid operand");
        emit(number);
        state = 1;
        --i;  // the loop's step resumes at the first character after the number
      } else if (static_cast<unsigned char>(c) > ' ') {
        return fail(i, "Unexpected character '" + CharAt(eq, i) + "' encountered");
      }
      // Blanks, tabs and other control characters are skipped.
    } else if (c == ',' && lastArgCount == 1) {
      return fail(i, "Function not expecting multiple parameters");
    } else if (state == 1) {
      // Two-operand use: every operator is left-associative, "^" included.
      const std::string op(1, c);
      const int16_t precedence = OperatorPrecedence(op);
      while (EvalStack.count() > 0 && OperatorPrecedence(EvalStack.Peek().AsText()) >= precedence)
        emit(EvalStack.Pop().AsText());
      EvalStack.Push(StackCell::Of(op));
      state = 2;
    } else if (state == 0 || state == 2) {
      // Prefix use: a minus negates, a plus is dropped.
      if (c == '-') EvalStack.Push(StackCell::Of(std::string("(-)")));
      else if (c != '+') return fail(i, "Operand expected");
      state = 3;
    } else if (lastArgCount == 1) {
      return fail(i, "Operand expected");
    }
    // An operator after a prefix sign or a function name of several
    // arguments is ignored.
  }

  if (state == 2 || state == 3) return fail(n, "Operand expected");
  if (depth > 0) return fail(n, "Closing parenthesis expected");
  while (EvalStack.count() > 0) emit(EvalStack.Pop().AsText());
  return 0;
}
