// A compiled RPN text: the text is cut into tokens once per signal
// evaluation, and the resulting program runs once per sample. Running a
// program gives the same value, the same faults and the same messages as
// reading the RPN text token by token at that sample, except that each
// message is shown only once per program (once per signal evaluation).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"

enum class OpCode : uint8_t {
  Const, Index, XValue, Ref,
  Add, Sub, Mul, Div, Pow, TimesTen, Negate,
  // Fused forms of a two-operand operator whose right operand is a number
  // (value) or X: one op instead of two, same result.
  AddK, SubK, MulK, DivK, AddX, SubX, MulX, DivX,
  Abs, Atn, Cos, Exp, Fix, Int, Log, Sgn, Sin, Sqr, Tan, Db20, Deg, Sinc,
  Gsqr, Gtri, Gham, Grnd, Rsum, Rdif, Ravg,
  Unknown,  // shows "Unknown token in RPN Evaluate: " + the token, pushes nothing
  Raise,    // raises the fault found while compiling (a number too large)
};

struct TokenOp {
  OpCode code = OpCode::Const;
  // Gsqr, Gtri, Gham: two arguments were given (the comma counter read 1).
  // Ravg: the RAVG message is due (the comma counter did not read 1).
  bool twoArguments = false;
  int16_t window = 0;  // Ref
  int16_t signal = 0;  // Ref
  int32_t text = 0;    // Unknown: index into TokenProgram::texts; Raise: the fault code
  double value = 0;    // Const, and the right operand of AddK .. DivK
};

class TokenProgram {
 public:
  std::string source;            // the RPN text it was compiled from
  std::vector<TokenOp> ops;
  std::vector<std::string> texts;  // unknown tokens
  std::vector<double> stack;       // as deep as the program ever gets, plus one

  // Shows a message box unless this program already showed the same text.
  void ShowOnce(const std::string& text, MsgIcon icon);
  // Forgets the messages shown, for a new signal evaluation.
  void ForgetMessages() { shown_.clear(); }

 private:
  std::vector<std::string> shown_;
};

// Cuts an RPN text into a program. Only pieces followed by a blank are
// tokens (the translator ends every token with one). Never fails: unknown
// tokens and numbers beyond the double range become ops that report at run
// time, in their place. Operations on numbers alone are computed here once
// (with the same arithmetic, so with the same result), and operators whose
// right operand is a number or X are fused with it.
TokenProgram CompileRpn(std::string_view rpn);
// The same without folding and fusing: one op per token.
TokenProgram CompileRpnPlain(std::string_view rpn);

// The value of the program at sample p (1-based) of the current window: the
// top of the stack at the end, 0 when it is empty. Raises Fault on an
// arithmetic fault.
double RunTokenProgram(TokenProgram& program, int p);
