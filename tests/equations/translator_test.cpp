/*
 * Runs the equation translator on short infix texts and checks its three results together: the
 * returned position (0 for success), the RPN text it builds, with a blank after each token, and
 * the global EquationErrorText. Lookup and precedence tests pin the tables behind that output. The
 * last two tests deal with EvalStack, the global stack that translation works on, and read its
 * warnings from the boxes the test platform records. EquationErrorText and EvalStack outlast a
 * call, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "equations/eval_stack.h"
#include "equations/function_table.h"
#include "equations/translator.h"
#include "support/fixture.h"

class TranslatorTest : public VtTest {};

namespace {
// Messages are compared whole, so the two blanks before 12 are part of the expected text.
const std::string kBadWindow = "Invalid window # (1 to  12 only)";
const std::string kBadSignal = "Invalid signal # (0 to  6 only)";

struct Case {
  const char* equation;
  const char* rpn;      // expected RPN on success, the tokens so far on error
  // Counted from 1: x+# gives 3. An error found only at the end of the text lies one past it, so
  // sin gives 4. An unclosed quote is reported where it opens.
  int position;         // 0 for success
  std::string message;  // EquationErrorText on error
};
}  // namespace

TEST_F(TranslatorTest, EdgeCaseTable) {
  // Equal operators group from the left: 2^3^2 is (2^3)^2, or 64, not 512. A sign binds tighter
  // than a power, so -x^2 squares minus x. Brackets of different kinds may close each other, as in
  // (x].
  const Case cases[] = {
      {"", "", 0, ""},
      {"   \t ", "", 0, ""},
      {"i/40", "I 40 / ", 0, ""},
      {"sin(2*pi*5*x)+sin(2*pi*8*x)", "2 PI * 5 * X * SIN 2 PI * 8 * X * SIN + ", 0, ""},
      {"(i-31/2)/40", "I 31 2 / - 40 / ", 0, ""},
      {"2*Gsqr(30)-1", "2 30 GSQR * 1 - ", 0, ""},
      {"corr(w1.1,w2.1)", "W1.1 W2.1 , CORR ", 0, ""},
      {"2^3^2", "2 3 ^ 2 ^ ", 0, ""},
      {"-x^2", "X (-) 2 ^ ", 0, ""},
      {"1.5e-3", "1.5 3 (-) E ", 0, ""},
      {"--x", "X (-) ", 0, ""},
      {"+x", "X ", 0, ""},
      {"sin(--x)", "", 6, "Operand expected"},
      {"(x]", "X ", 0, ""},
      {"{x)", "X ", 0, ""},
      {"x)", "X ", 2, "Closing parenthesis without matching open parenthesis"},
      {"sin(x", "X ", 6, "Closing parenthesis expected"},
      {"2sin(x)", "2 X SIN ", 0, ""},
      {"sin x", "X SIN ", 0, ""},
      {"sin(x)^2", "X SIN 2 ^ ", 0, ""},
      {"sin(x)E2", "X 2 E SIN ", 0, ""},
      {"x e 2", "X 2 E ", 0, ""},
      {"2^-x", "2 X (-) ^ ", 0, ""},
      {"fft(w1.1,\"r\")", "W1.1 r , FFT ", 0, ""},
      {"Gtri(30,1)", "30 1 , GTRI ", 0, ""},
      {"RAVG(x,4)", "X 4 , RAVG ", 0, ""},
      {"abs(x,2)", "X ", 6, "Function not expecting multiple parameters"},
      {"x+\"a\"", "X ", 3, "Parameters allowed only in Set fuctions"},
      {"fft(w1.1,\"r)", "W1.1 ", 10, "Open paramater found in Set function"},
      {"w1.x", "W1.X ", 0, ""},
      {"W12.0", "W12.0 ", 0, ""},
      {"w 1.2", "W1.2 ", 0, ""},
      {"w\n1.2", "W1.2 ", 0, ""},
      {"w1.\xC3\xA9+w2.", "W1.\xC3\xA9 W2. + ", 0, ""},  // a letter of two bytes; no letter at the end
      {"w13.1", "", 1, kBadWindow},
      {"w0.1", "", 1, kBadWindow},
      {"x+w.1", "X ", 3, kBadWindow},
      {"w1.7", "", 1, kBadSignal},
      {"w1234.1", "", 1, "Expecting 'wX.X' format."},
      {"w1", "", 1, "Expecting 'wX.X' format."},
      {"x w1.1", "X ", 3, "Operator expected"},
      {"intx", "X INT ", 0, ""},
      {"integ(w1.1)", "W1.1 INTEG ", 0, ""},
      {"sinc(x)", "X SINC ", 0, ""},
      {"exp(x)", "X EXP ", 0, ""},
      {"y", "", 1, "Unexpected character 'Y' encountered"},
      {"x+#", "X ", 3, "Unexpected character '#' encountered"},
      {"x\xC3\xA9", "X ", 2, "Unexpected character '\xC3\xA9' encountered"},
      {"x 2", "X ", 3, "Operator expected"},
      {"x pi", "X ", 3, "Operator expected"},
      {"x(1)", "X ", 2, "Operator expected"},
      {"1.2.3", "", 4, "Operand contains multiple decimal points"},
      {"x+.", "X ", 3, "Invalid operand"},
      {"3.+.5+007", "3. .5 + 007 + ", 0, ""},
      {"x*", "X ", 3, "Operand expected"},
      {"*x", "", 1, "Operand expected"},
      {"sin", "", 4, "Operand expected"},
      {"()", "", 2, "Operand expected"},
      {"x+?", "X ", 3, "New signal has not been defined"},
      {"?", "", 1, "New signal has not been defined"},
      {"sin(*x)", "", 5, "Operand expected"},
      {"ravg(x,,2)", "X ", 8, "Operand expected"},
      {"ravg(-,x,2)", "X (-) 2 , RAVG ", 0, ""},  // an operator after a prefix sign is ignored
  };
  for (const Case& c : cases) {
    std::string rpn;
    // A marker that shows whether the call wrote to the text at all.
    EquationErrorText = "untouched";
    int16_t pos = TranslateEquation(c.equation, rpn);
    EXPECT_EQ(pos, c.position) << c.equation;
    // Checked on failure too: x+# leaves the finished X, but not the + that still waits for its
    // right operand.
    EXPECT_EQ(rpn, c.rpn) << c.equation;
    EXPECT_EQ(EquationErrorText, c.position == 0 ? "untouched" : c.message) << c.equation;
  }
}

TEST_F(TranslatorTest, MisspelledFunctionNamesGetAHint) {
  struct Case {
    const char* equation;
    int position;
    const char* message;
  };
  // The position shows how far the scan got. SQRT is read as SQR and a stray T at 4; LOG10(x) as
  // LOG applied to 10, after which the bracket at 6 needs an operator. The hint follows the plain
  // message on a second line.
  const Case cases[] = {
      {"sqrt(x)", 4, "Unexpected character 'T' encountered\nSQRT is not a function; the square root is SQR"},
      {"2*SQRT x", 6, "Unexpected character 'T' encountered\nSQRT is not a function; the square root is SQR"},
      {"ln(x)", 1, "Unexpected character 'L' encountered\nLN: the natural logarithm is LOG"},
      {"log10(x)", 6, "Operator expected\nLOG10: use LOG(x)/LOG(10)"},
      {"atan(x)", 1, "Unexpected character 'A' encountered\nATAN: the arc tangent is ATN"},
      {"sinh(x)", 4, "Unexpected character 'H' encountered\nSINH is not a function; use (EXP(x)-EXP(-x))/2"},
      {"x mod 3", 3, "Unexpected character 'M' encountered\nMOD is not an operator; use x-y*INT(x/y)"},
      // Other words keep the plain message.
      {"y", 1, "Unexpected character 'Y' encountered"},
      {"sqr(x)q", 7, "Unexpected character 'Q' encountered"},
  };
  for (const Case& c : cases) {
    std::string rpn;
    EXPECT_EQ(TranslateEquation(c.equation, rpn), c.position) << c.equation;
    EXPECT_EQ(EquationErrorText, c.message) << c.equation;
  }
}

TEST_F(TranslatorTest, LookupsScanTheSlotsInOrder) {
  EXPECT_EQ(FindFunction("integ"), 5);
  EXPECT_EQ(FindFunction("INTER"), 8);
  EXPECT_EQ(FindFunction("Int"), 36);
  // FunctionAt matches the start of the text and the lowest slot wins, so a longer name must sit
  // before its own prefix. With SIN ahead of SINC, sinc(x) would be read as SIN followed by a
  // stray C.
  EXPECT_EQ(FunctionAt("sinc(x)", 0), 30);
  EXPECT_EQ(FunctionAt("sin(x)", 0), 39);
  EXPECT_EQ(FunctionAt("extr", 0), 3);
  EXPECT_EQ(FunctionAt("e2", 0), 0);
  EXPECT_EQ(FindFunction("E"), 0);
  int used = 0;
  // Slots count from 1 because 0 is the answer for no match. Slots with an empty name are unused.
  for (int slot = 1; slot <= kFunctionSlots; ++slot) used += !FunctionTable[slot].name.empty();
  EXPECT_EQ(used, 32);
  EXPECT_EQ(FunctionTable[21].argCount, 2);
  EXPECT_EQ(FunctionTable[16].isSetFunction, kTrue);
  EXPECT_EQ(FunctionTable[20].isSetFunction, kFalse);
}

TEST_F(TranslatorTest, Precedence) {
  // Higher ranks are applied first. E (99) outranks a function (44), so sin(x)E2 scales x before
  // the sine; ^ (4) does not, so sin(x)^2 squares the sine. Open brackets rank below even the
  // comma.
  struct Row { const char* token; int precedence; } rows[] = {
      {"SIN", 44}, {"ravg", 44}, {",", 1}, {"+", 2}, {"-", 2}, {"*", 3}, {"/", 3},
      {"^", 4}, {"(-)", 10}, {"E", 99}, {"e", 99}, {"(", 0}, {"[", 0}};
  for (auto r : rows) EXPECT_EQ(OperatorPrecedence(r.token), r.precedence) << r.token;
}

TEST_F(TranslatorTest, ErrorTextSurvivesASuccessfulTranslation) {
  std::string rpn;
  EXPECT_EQ(TranslateEquation("y", rpn), 1);
  rpn.clear();
  EXPECT_EQ(TranslateEquation("x", rpn), 0);
  // A success does not clear the old text, so only the returned position tells whether the message
  // applies.
  EXPECT_EQ(EquationErrorText, "Unexpected character 'Y' encountered");
}

TEST_F(TranslatorTest, PositionsCountCharactersNotBytes) {
  // A quoted parameter may hold any text; later positions count characters.
  std::string rpn;
  // Characters 1 to 9 end with the comma, the quoted letter takes 10 to 12 and the bracket 13,
  // which puts the question mark at 14.
  EXPECT_EQ(TranslateEquation("fft(w1.1,\"\xC3\xA9\")?", rpn), 14);  // 15 in bytes
  EXPECT_EQ(EquationErrorText, "New signal has not been defined");
}

TEST_F(TranslatorTest, OverlongEquationIsRefused) {
  // A run of ones is one valid number, so only the length decides between the two calls.
  std::string eq(kMaxEquationLength, '1');
  std::string rpn;
  EXPECT_EQ(TranslateEquation(eq, rpn), 0);
  eq += "1";
  rpn.clear();
  // The first character past the limit is 32767, which is also the largest position an int16_t can
  // return.
  EXPECT_EQ(TranslateEquation(eq, rpn), kMaxEquationLength + 1);
  EXPECT_EQ(EquationErrorText, "Equation too long (more than 32766 characters)");
}

TEST_F(TranslatorTest, DeepNestingWarnsFromTheStack) {
  // 2001 open brackets push the capacity to 2010: the push of cell 2001
  // warns, and the translation still completes.
  platform->answerAllQuietly = true;
  // Balanced brackets leave nothing in the RPN, so the output stays X however deep they go.
  std::string eq = std::string(2005, '(') + "x" + std::string(2005, ')');
  std::string rpn;
  EXPECT_EQ(TranslateEquation(eq, rpn), 0);
  EXPECT_EQ(rpn, "X ");
  // One warning per translation however deep it goes, and again at the next.
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "big stack ???");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::None);
  rpn.clear();
  EXPECT_EQ(TranslateEquation(std::string(2100, '(') + "x" + std::string(2100, ')'), rpn), 0);
  // The list still holds the first translation's box, so 2 means one new warning.
  EXPECT_EQ(platform->boxes.size(), 2u);
}

TEST_F(TranslatorTest, StackMessagesOnEmpty) {
  platform->answerAllQuietly = true;
  // The stack is global; start from empty whatever ran before.
  EvalStack.Reset();
  EXPECT_EQ(EvalStack.Pop().AsNumber(), 0);
  EXPECT_EQ(EvalStack.Peek().AsText(), "");
  EvalStack.Push(StackCell::Of(std::string("SIN")));
  // One push makes room for 10 cells, the same step that takes the deep nesting above to 2010.
  EXPECT_EQ(EvalStack.capacity(), 10);
  EXPECT_EQ(EvalStack.Peek().AsText(), "SIN");
  EXPECT_EQ(EvalStack.count(), 1);
  // The push and the Peek after it add no box; only the two calls on the empty stack do.
  ASSERT_EQ(platform->boxes.size(), 2u);
  EXPECT_EQ(platform->boxes[0].text, "Stack Pop on empty stack");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Critical);
  EXPECT_EQ(platform->boxes[1].text, "Stack is empty");
  EXPECT_EQ(platform->boxes[1].icon, MsgIcon::None);
}
