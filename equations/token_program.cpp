#include "equations/token_program.h"

#include <algorithm>
#include <cmath>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "equations/eval_stack.h"
#include "equations/point_functions.h"
#include "equations/rpn_evaluator.h"
#include "platform/platform.h"

namespace {

constexpr double kPi = 3.14159265358979;  // the program's pi, 15 digits
constexpr int kMaxCommaCount = 255;       // the comma counter is a byte

struct NamedOp {
  const char* name;
  OpCode code;
  int pops;
};

// Operators and point functions by their RPN token.
constexpr NamedOp kNamedOps[] = {
    {"+", OpCode::Add, 2},     {"-", OpCode::Sub, 2},     {"*", OpCode::Mul, 2},
    {"/", OpCode::Div, 2},     {"^", OpCode::Pow, 2},     {"E", OpCode::TimesTen, 2},
    {"(-)", OpCode::Negate, 1}, {"ABS", OpCode::Abs, 1},  {"ATN", OpCode::Atn, 1},
    {"COS", OpCode::Cos, 1},   {"EXP", OpCode::Exp, 1},   {"FIX", OpCode::Fix, 1},
    {"INT", OpCode::Int, 1},   {"LOG", OpCode::Log, 1},   {"SGN", OpCode::Sgn, 1},
    {"SIN", OpCode::Sin, 1},   {"SQR", OpCode::Sqr, 1},   {"TAN", OpCode::Tan, 1},
    {"DB20", OpCode::Db20, 1}, {"DEG", OpCode::Deg, 1},   {"SINC", OpCode::Sinc, 1},
    {"GSQR", OpCode::Gsqr, 1}, {"GTRI", OpCode::Gtri, 1}, {"GHAM", OpCode::Gham, 1},
    {"GRND", OpCode::Grnd, 1}, {"RSUM", OpCode::Rsum, 1}, {"RDIF", OpCode::Rdif, 1},
    {"RAVG", OpCode::Ravg, 2},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number token: sign, digits with at most one point, an optional exponent
// (E or D, sign, digits); at least one digit before the exponent.
bool IsNumericToken(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) digits = true;
    else if (t[i] == '.' && !point) point = true;
    else break;
  }
  if (!digits) return false;
  if (i == t.size()) return true;
  if (t[i] != 'E' && t[i] != 'e' && t[i] != 'D' && t[i] != 'd') return false;
  ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (!IsDigit(t[i])) return false;
  return true;
}

[[noreturn, gnu::noinline, gnu::cold]] void RaiseOverflow() { throw Fault(FaultCode::Overflow); }
[[noreturn, gnu::noinline, gnu::cold]] void RaiseDivisionByZero() {
  throw Fault(FaultCode::DivisionByZero);
}

inline double Finite(double v) {
  if (!std::isfinite(v)) [[unlikely]] RaiseOverflow();
  return v;
}

inline float XValueAt(int p) {
  if (p < 0 || p > WorkArray.samples) return 0.0f;
  return WorkArray.data[static_cast<size_t>(p)];
}

}  // namespace

void TokenProgram::ShowOnce(const std::string& text, MsgIcon icon) {
  if (std::find(shown_.begin(), shown_.end(), text) != shown_.end()) return;
  shown_.push_back(text);
  PUi().MessageBox(text, icon, MsgButtons::Ok, "");
}

TokenProgram CompileRpn(std::string_view rpn) {
  TokenProgram program;
  program.source = std::string(rpn);
  int commas = 0;
  int depth = 0, maxDepth = 0;
  auto add = [&](TokenOp op, int pops, int pushes) {
    program.ops.push_back(op);
    depth = std::max(0, depth - pops) + pushes;  // a pop on an empty stack leaves it empty
    maxDepth = std::max(maxDepth, depth);
  };
  auto constant = [](double v) {
    TokenOp op;
    op.code = OpCode::Const;
    op.value = v;
    return op;
  };
  auto raise = [](FaultCode code) {
    TokenOp op;
    op.code = OpCode::Raise;
    op.text = static_cast<int32_t>(code);
    return op;
  };

  size_t start = 0;
  for (size_t blank; (blank = rpn.find(' ', start)) != std::string_view::npos; start = blank + 1) {
    const std::string_view t = rpn.substr(start, blank - start);
    TokenOp op;
    if (t == "PI") {
      add(constant(kPi), 0, 1);
    } else if (!t.empty() && t[0] == 'I' && t.substr(0, 3) != "INT") {
      op.code = OpCode::Index;
      add(op, 0, 1);
    } else if (t == "X") {
      op.code = OpCode::XValue;
      add(op, 0, 1);
    } else if (!t.empty() && t[0] == 'W') {
      int window = 0, signal = 0;
      ParseReference(t, window, signal);
      if (window == 0) {
        add(constant(0), 0, 1);  // no such window: always 0
      } else {
        op.code = OpCode::Ref;
        op.window = static_cast<int16_t>(window);
        op.signal = static_cast<int16_t>(signal);
        add(op, 0, 1);
      }
    } else if (IsNumericToken(t)) {
      try {
        add(constant(LeadingNumber(t)), 0, 1);
      } catch (const Fault& f) {
        add(raise(f.code()), 0, 0);
        break;  // nothing after it can run
      }
    } else if (t == ",") {
      if (++commas > kMaxCommaCount) {
        add(raise(FaultCode::Overflow), 0, 0);
        break;
      }
    } else {
      const NamedOp* named = nullptr;
      for (const NamedOp& n : kNamedOps)
        if (t == n.name) named = &n;
      if (named == nullptr) {
        op.code = OpCode::Unknown;
        op.text = static_cast<int32_t>(program.texts.size());
        program.texts.emplace_back(t);
        add(op, 0, 0);
        continue;
      }
      op.code = named->code;
      int pops = named->pops;
      switch (op.code) {
        case OpCode::Gsqr:
        case OpCode::Gtri:
        case OpCode::Gham:
          op.twoArguments = commas == 1;
          if (op.twoArguments) pops = 2;
          commas = 0;
          break;
        case OpCode::Ravg:
          op.twoArguments = commas == 1;
          commas = 0;
          break;
        default:
          break;
      }
      add(op, pops, 1);
    }
  }
  program.stack.assign(static_cast<size_t>(maxDepth) + 1, 0.0);
  return program;
}

double RunTokenProgram(TokenProgram& program, int p) {
  double* const st = program.stack.data();
  const size_t capacity = program.stack.size();
  size_t sp = 0;
  auto pop = [&]() -> double {
    if (sp > 0) [[likely]] return st[--sp];
    program.ShowOnce("Stack Pop on empty stack", MsgIcon::Critical);
    return 0.0;  // an empty cell reads as 0
  };
  auto push = [&](double v) {
    if (sp >= capacity) [[unlikely]] throw Fault(FaultCode::OutOfMemory);  // the compiler sized it
    st[sp++] = v;
    if (sp > static_cast<size_t>(kBigStackCapacity)) [[unlikely]]
      program.ShowOnce("big stack ???", MsgIcon::None);
  };

  for (const TokenOp& op : program.ops) {
    switch (op.code) {
      case OpCode::Const: push(op.value); break;
      case OpCode::Index: push(p - 1); break;
      case OpCode::XValue: push(XValueAt(p)); break;
      case OpCode::Ref: push(ReferenceSample(op.window, op.signal, p)); break;
      case OpCode::Add: { double r = pop(), l = pop(); push(Finite(l + r)); break; }
      case OpCode::Sub: { double r = pop(), l = pop(); push(Finite(l - r)); break; }
      case OpCode::Mul: { double r = pop(), l = pop(); push(Finite(l * r)); break; }
      case OpCode::Div: {
        double r = pop(), l = pop();
        if (r == 0) [[unlikely]] RaiseDivisionByZero();
        push(Finite(l / r));
        break;
      }
      case OpCode::Pow: { double r = pop(), l = pop(); push(CheckedPower(l, r)); break; }
      case OpCode::TimesTen: { double r = pop(), l = pop(); push(TimesTenTo(l, r)); break; }
      case OpCode::Negate: push(-pop()); break;
      case OpCode::Abs: push(std::fabs(pop())); break;
      case OpCode::Atn: push(std::atan(pop())); break;
      case OpCode::Cos: push(std::cos(pop())); break;
      case OpCode::Exp: push(CheckedExp(pop())); break;
      case OpCode::Fix: push(std::trunc(pop())); break;
      case OpCode::Int: push(std::floor(pop())); break;
      case OpCode::Log: push(CheckedLog(pop())); break;
      case OpCode::Sgn: push(Sign(pop())); break;
      case OpCode::Sin: push(std::sin(pop())); break;
      case OpCode::Sqr: {
        double x = pop();
        if (x < 0) program.ShowOnce("SQR of a negative number not allowed.", MsgIcon::Information);
        push(CheckedSqrt(x));
        break;
      }
      case OpCode::Tan: push(std::tan(pop())); break;
      case OpCode::Db20: push(Db20(pop())); break;
      case OpCode::Deg: push(Degrees(pop())); break;
      case OpCode::Sinc: push(Sinc(pop())); break;
      case OpCode::Gsqr: {
        double w, period;
        if (op.twoArguments) { w = pop(); period = pop(); }
        else { period = pop(); w = period / 2; }
        push(SquareWave(p, period, w));
        break;
      }
      case OpCode::Gtri: {
        double rise, period;
        if (op.twoArguments) { rise = pop(); period = pop(); }
        else { period = pop(); rise = period / 2; }
        push(TriangleWave(p, period, rise));
        break;
      }
      case OpCode::Gham: {
        double length, a;
        if (op.twoArguments) { length = pop(); a = pop(); }
        else { a = pop(); length = CurrentWindowRecord().numSamples; }
        push(HammingWindow(p, a, length));
        break;
      }
      case OpCode::Grnd: push(RandomValue(p, pop())); break;
      case OpCode::Rsum: push(RunningSum(p, pop())); break;
      case OpCode::Rdif: push(RunningDifference(p, pop())); break;
      case OpCode::Ravg: {
        if (!op.twoArguments)
          program.ShowOnce("Error: RAVG functions requires two arguments", MsgIcon::None);
        double length = pop(), x = pop();
        push(RunningAverage(p, x, length));
        break;
      }
      case OpCode::Unknown:
        program.ShowOnce("Unknown token in RPN Evaluate: " + program.texts[static_cast<size_t>(op.text)],
                         MsgIcon::None);
        break;
      case OpCode::Raise: throw Fault(static_cast<FaultCode>(op.text));
    }
  }
  return sp > 0 ? st[sp - 1] : 0.0;
}
