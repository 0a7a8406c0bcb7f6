/*
 * Turns an RPN text into a flat list of ops and runs that list on a value stack, one sample per
 * call. CompileRpnPlain makes the ops and follows the stack depth to size program.stack;
 * CompileRpn then lets Optimize shorten the list unless the stack gets too deep. RunTokenProgram
 * reuses that one stack and the record of shown messages on each call, so a program changes while
 * it runs. Folding and running share Binary and Unary, and a fault met while folding or reading a
 * number is put off to the run.
 */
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

constexpr int kMaxCommaCount = 255;       // the comma counter is a byte

// pops is the number of operands the compiler takes off its simulated depth. GSQR, GTRI and GHAM
// are listed with one and raised to two when a comma was counted.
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
  // An exponent letter needs at least one digit after it, so 2E and 2E+ are not numbers.
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (!IsDigit(t[i])) return false;
  return true;
}

// The throws sit in cold functions of their own, which keeps them out of the inlined arithmetic
// that runs for each sample.
[[noreturn, gnu::noinline, gnu::cold]] void RaiseOverflow() { throw Fault(FaultCode::Overflow); }
[[noreturn, gnu::noinline, gnu::cold]] void RaiseDivisionByZero() {
  throw Fault(FaultCode::DivisionByZero);
}

// Infinity and NaN both become an Overflow fault, so 1E308 times 10 raises here instead of leaving
// infinity on the stack.
inline double Finite(double v) {
  if (!std::isfinite(v)) [[unlikely]] RaiseOverflow();
  return v;
}

// The X signal lies at the start of the WorkArray data, so the sample number is the index itself.
// Samples outside 0..samples read as 0.
inline float XValueAt(int p) {
  if (p < 0 || p > WorkArray.samples) return 0.0f;
  return WorkArray.data[static_cast<size_t>(p)];
}

// The two-operand operators, left op right. One definition serves the
// running program and the folding of numbers, so both give the same value.
template <OpCode C>
inline double Binary(double l, double r) {
  if constexpr (C == OpCode::Add) return Finite(l + r);
  if constexpr (C == OpCode::Sub) return Finite(l - r);
  if constexpr (C == OpCode::Mul) return Finite(l * r);
  if constexpr (C == OpCode::Div) {
    // Tested before dividing, so that x/0 and also 0/0 raise DivisionByZero; Finite would report
    // them as Overflow.
    if (r == 0) [[unlikely]] RaiseDivisionByZero();
    return Finite(l / r);
  }
  if constexpr (C == OpCode::Pow) return CheckedPower(l, r);
  if constexpr (C == OpCode::TimesTen) return TimesTenTo(l, r);
}

// The one-argument functions that show no message and keep no state.
template <OpCode C>
inline double Unary(double x) {
  if constexpr (C == OpCode::Negate) return -x;
  if constexpr (C == OpCode::Abs) return std::fabs(x);
  if constexpr (C == OpCode::Atn) return std::atan(x);
  if constexpr (C == OpCode::Cos) return std::cos(x);
  if constexpr (C == OpCode::Exp) return CheckedExp(x);
  // Fix and Int differ below zero: -2.5 gives -2 with trunc and -3 with floor.
  if constexpr (C == OpCode::Fix) return std::trunc(x);
  if constexpr (C == OpCode::Int) return std::floor(x);
  if constexpr (C == OpCode::Log) return CheckedLog(x);
  if constexpr (C == OpCode::Sgn) return Sign(x);
  if constexpr (C == OpCode::Sin) return std::sin(x);
  if constexpr (C == OpCode::Tan) return std::tan(x);
  if constexpr (C == OpCode::Db20) return Db20(x);
  if constexpr (C == OpCode::Deg) return Degrees(x);
  if constexpr (C == OpCode::Sinc) return Sinc(x);
}

// Folding: the value of a two-operand operator or pure function applied to
// numbers; false when `code` is neither.
bool FoldBinary(OpCode code, double l, double r, double& v) {
  // Binary may throw here, before v is assigned; Optimize catches the fault and leaves the
  // operation to the run.
  switch (code) {
    case OpCode::Add: v = Binary<OpCode::Add>(l, r); return true;
    case OpCode::Sub: v = Binary<OpCode::Sub>(l, r); return true;
    case OpCode::Mul: v = Binary<OpCode::Mul>(l, r); return true;
    case OpCode::Div: v = Binary<OpCode::Div>(l, r); return true;
    case OpCode::Pow: v = Binary<OpCode::Pow>(l, r); return true;
    case OpCode::TimesTen: v = Binary<OpCode::TimesTen>(l, r); return true;
    default: return false;
  }
}

bool FoldUnary(OpCode code, double x, double& v) {
  switch (code) {
#define VT_FOLD(C) \
  case OpCode::C: v = Unary<OpCode::C>(x); return true;
    VT_FOLD(Negate) VT_FOLD(Abs) VT_FOLD(Atn) VT_FOLD(Cos) VT_FOLD(Exp) VT_FOLD(Fix)
    VT_FOLD(Int) VT_FOLD(Log) VT_FOLD(Sgn) VT_FOLD(Sin) VT_FOLD(Tan) VT_FOLD(Db20)
    VT_FOLD(Deg) VT_FOLD(Sinc)
#undef VT_FOLD
    case OpCode::Sqr:
      if (x < 0) return false;  // its message belongs to the run
      v = CheckedSqrt(x);
      return true;
    // The functions that take the sample number, such as Gsqr, Grnd and Rsum, end up here: their
    // value is not one number for the whole program.
    default: return false;
  }
}

// The fused form of an operator with a number (or X) as its right operand.
OpCode FusedWithNumber(OpCode code) {
  // Getting the same code back tells Optimize that there is no fused form, as for Pow and
  // TimesTen.
  switch (code) {
    case OpCode::Add: return OpCode::AddK;
    case OpCode::Sub: return OpCode::SubK;
    case OpCode::Mul: return OpCode::MulK;
    case OpCode::Div: return OpCode::DivK;
    default: return code;
  }
}
OpCode FusedWithX(OpCode code) {
  switch (code) {
    case OpCode::Add: return OpCode::AddX;
    case OpCode::Sub: return OpCode::SubX;
    case OpCode::Mul: return OpCode::MulX;
    case OpCode::Div: return OpCode::DivX;
    default: return code;
  }
}

// Folds operations on numbers and fuses operators with a right operand
// that is a number or X. Only whole operations whose operands are the ops
// just before them are touched, so every message, fault and value stays
// where it was; an operation that would fault is left to the run.
std::vector<TokenOp> Optimize(const std::vector<TokenOp>& ops) {
  // Example: "2 3 * X +" first gives Const 2 and Const 3, which Mul folds into Const 6; XValue
  // follows, and Add turns it into AddX. Two ops remain of five.
  std::vector<TokenOp> out;
  out.reserve(ops.size());
  for (const TokenOp& op : ops) {
    const size_t n = out.size();
    double v = 0;
    try {
      // out changes only after the fold has succeeded. For "1 0 /" the fold throws with both
      // numbers still in place, and the division is then fused into DivK 0, which raises at run
      // time.
      if (n >= 2 && out[n - 1].code == OpCode::Const && out[n - 2].code == OpCode::Const &&
          FoldBinary(op.code, out[n - 2].value, out[n - 1].value, v)) {
        out.pop_back();
        out.back().value = v;
        continue;
      }
      if (n >= 1 && out[n - 1].code == OpCode::Const && FoldUnary(op.code, out[n - 1].value, v)) {
        out.back().value = v;
        continue;
      }
    } catch (const Fault&) {
      // Not folded: the run raises it at this op.
    }
    // The Const op becomes the operator and keeps its value as the right operand. "X 2 + 3 +"
    // gives AddK 2 and AddK 3; the two numbers are not added together, since that could round
    // differently.
    if (n >= 1 && out[n - 1].code == OpCode::Const && FusedWithNumber(op.code) != op.code) {
      out.back().code = FusedWithNumber(op.code);
      continue;
    }
    if (n >= 1 && out[n - 1].code == OpCode::XValue && FusedWithX(op.code) != op.code) {
      out.back().code = FusedWithX(op.code);
      continue;
    }
    out.push_back(op);
  }
  return out;
}

}  // namespace

void TokenProgram::ShowOnce(const std::string& text, MsgIcon icon) {
  // The whole text is the key, so two different unknown tokens get a box each, while the same one
  // is reported once.
  if (std::find(shown_.begin(), shown_.end(), text) != shown_.end()) return;
  shown_.push_back(text);
  PUi().MessageBox(text, icon, MsgButtons::Ok, "");
}

TokenProgram CompileRpnPlain(std::string_view rpn) {
  TokenProgram program;
  program.source = std::string(rpn);
  int commas = 0;
  int depth = 0, maxDepth = 0;
  // Each op goes through here with the values it takes and leaves, so that depth follows what
  // RunTokenProgram's stack will do and maxDepth ends as its highest point.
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
  // Two blanks in a row give an empty token, which matches nothing below and becomes an Unknown
  // op; the empty() tests guard the reads of t[0].
  for (size_t blank; (blank = rpn.find(' ', start)) != std::string_view::npos; start = blank + 1) {
    const std::string_view t = rpn.substr(start, blank - start);
    TokenOp op;
    if (t == "PI") {
      add(constant(kProgramPi), 0, 1);
    } else if (!t.empty() && t[0] == 'I' && t.substr(0, 3) != "INT") {
      // The test on INT lets the function INT pass on to the table of names instead of being taken
      // for the index.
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
        // The ops added before this one still run first, so their messages appear before the fault
        // is raised.
        add(raise(f.code()), 0, 0);
        break;  // nothing after it can run
      }
    } else if (t == ",") {
      // A comma makes no op and leaves the stack alone; it is only counted for the next function
      // that reads the counter. The 256th uncollected comma raises Overflow.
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
        // The op carries an index, not the text, so that TokenOp stays small and plain to copy.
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
          // "100 25 , GSQR" arrives with commas at 1 and takes two values; "100 GSQR" arrives with
          // 0 and takes one. The counter is cleared so that a later function does not see these
          // commas.
          op.twoArguments = commas == 1;
          if (op.twoArguments) pops = 2;
          commas = 0;
          break;
        case OpCode::Ravg:
          // pops stays 2 whatever the counter says, because the run takes two values in either
          // case; a clear flag makes it show the RAVG message first.
          op.twoArguments = commas == 1;
          commas = 0;
          break;
        default:
          break;
      }
      add(op, pops, 1);
    }
  }
  // The extra cell keeps the stack from being empty even for a text without tokens.
  program.stack.assign(static_cast<size_t>(maxDepth) + 1, 0.0);
  return program;
}

// stack.size() is one more than the greatest depth, so a program that just reaches
// kBigStackCapacity is left plain too. After folding, the stack keeps its plain size, which is
// still enough.
TokenProgram CompileRpn(std::string_view rpn) {
  TokenProgram program = CompileRpnPlain(rpn);
  // A program that gets deep enough to warn keeps its shape, so that it
  // warns at the same op; folding only ever makes the stack shallower.
  if (program.stack.size() <= static_cast<size_t>(kBigStackCapacity)) program.ops = Optimize(program.ops);
  return program;
}

double RunTokenProgram(TokenProgram& program, int p) {
  double* const st = program.stack.data();
  const size_t capacity = program.stack.size();
  // Starting at 0 is all the clearing the stack needs: pop reads only below sp, so values left
  // from the previous sample are not seen.
  size_t sp = 0;
  auto pop = [&]() __attribute__((always_inline)) -> double {
    if (sp > 0) [[likely]] return st[--sp];
    program.ShowOnce("Stack Pop on empty stack", MsgIcon::Critical);
    return 0.0;  // an empty cell reads as 0
  };
  auto push = [&](double v) __attribute__((always_inline)) {
    if (sp >= capacity) [[unlikely]] throw Fault(FaultCode::OutOfMemory);  // the compiler sized it
    st[sp++] = v;
    if (sp > static_cast<size_t>(kBigStackCapacity)) [[unlikely]]
      program.ShowOnce("big stack ???", MsgIcon::None);
  };

  for (const TokenOp& op : program.ops) {
    switch (op.code) {
      case OpCode::Const: push(op.value); break;
      // The index counts from 0 while p counts from 1, so sample 1 gives 0.
      case OpCode::Index: push(p - 1); break;
      case OpCode::XValue: push(XValueAt(p)); break;
      case OpCode::Ref: push(ReferenceSample(op.window, op.signal, p)); break;
// The right operand is on top and comes off first: "7 2 -" pops r = 2, then l = 7, and pushes 5.
// The two pops are separate initializers because the order in which call arguments are evaluated
// is not fixed. The K and X forms pop the left operand only.
#define VT_BINARY(C)                      \
  case OpCode::C: {                       \
    double r = pop(), l = pop();          \
    push(Binary<OpCode::C>(l, r));        \
    break;                                \
  }                                       \
  case OpCode::C##K: push(Binary<OpCode::C>(pop(), op.value)); break; \
  case OpCode::C##X: push(Binary<OpCode::C>(pop(), XValueAt(p))); break;
      VT_BINARY(Add) VT_BINARY(Sub) VT_BINARY(Mul) VT_BINARY(Div)
#undef VT_BINARY
      case OpCode::Pow: { double r = pop(), l = pop(); push(Binary<OpCode::Pow>(l, r)); break; }
      case OpCode::TimesTen: {
        double r = pop(), l = pop();
        push(Binary<OpCode::TimesTen>(l, r));
        break;
      }
#define VT_UNARY(C) \
  case OpCode::C: push(Unary<OpCode::C>(pop())); break;
      VT_UNARY(Negate) VT_UNARY(Abs) VT_UNARY(Atn) VT_UNARY(Cos) VT_UNARY(Exp) VT_UNARY(Fix)
      VT_UNARY(Int) VT_UNARY(Log) VT_UNARY(Sgn) VT_UNARY(Sin) VT_UNARY(Tan) VT_UNARY(Db20)
      VT_UNARY(Deg) VT_UNARY(Sinc)
#undef VT_UNARY
      case OpCode::Sqr: {
        double x = pop();
        if (x < 0) program.ShowOnce("SQR of a negative number not allowed.", MsgIcon::Information);
        push(CheckedSqrt(x));
        break;
      }
      // The second argument is on top: "100 25 , GSQR" gives w = 25 and period = 100. With one
      // argument w is half the period, so "100 GSQR" gives 50.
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
      // With one argument the length is the current window's number of samples, read anew at each
      // sample.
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
      // The message does not stop the op. If only one value is there, it is taken as length, and
      // the second pop reports the empty stack and gives x = 0.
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
      // The compiler stored the fault code in text, so it is cast back here; the throw ends the
      // run for this sample.
      case OpCode::Raise: throw Fault(static_cast<FaultCode>(op.text));
    }
  }
  // Values below the top are ignored: "2 3 @" reports the unknown token and returns 3.
  return sp > 0 ? st[sp - 1] : 0.0;
}
