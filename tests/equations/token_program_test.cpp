/*
 * Runs each program through two compilers, CompileRpn and CompileRpnPlain, and requires the same
 * outcome from both, down to the bits of the results, the fault text and the message boxes. Op
 * counts then show that the shorter form really is shorter, and two oversized programs probe the
 * stack warning and the comma counter. Running state outlives a single sample, so a run starts
 * with a reset and takes its samples in ascending order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "equations/running_state.h"
#include "equations/token_program.h"
#include "equations/translator.h"
#include "support/fixture.h"

namespace {
class TokenProgramTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    platform->answerAllQuietly = true;
    CurrentWindow = 1;
    WindowTable[1].numSamples = 6;
    WindowTable[1].numSignals = 1;
    WorkArray.Redim(6, 1);
    // X runs -0.5, 0, 0.5, 1, 1.5, 2, so negative, zero and positive operands all occur; 1/x gives
    // -2 at sample 1 and faults at sample 2.
    for (int j = 1; j <= 6; ++j) WorkArray.at(j, 0) = 0.5f * static_cast<float>(j) - 1.0f;
  }
  // Values of samples 1..6 (bit for bit), then the fault, then the messages.
  std::string Trace(TokenProgram program) {
    ResetRunningState();
    platform->boxes.clear();
    std::string trace;
    try {
      for (int p = 1; p <= 6; ++p) {
        double v = RunTokenProgram(program, p);
        // Raw bytes tell -0 from 0 and let equal NaNs match, which comparing doubles would not.
        char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        trace.append(bytes, sizeof v);
      }
    } catch (const Fault& f) {
      // The fault ends the loop, so the number of bytes before it shows which sample raised it.
      trace += "|fault " + f.text();
    }
    for (const auto& b : platform->boxes) trace += "|" + b.text;
    return trace;
  }
};
}  // namespace

TEST_F(TokenProgramTest, FoldingAndFusingChangeNothingButSpeed) {
  const char* equations[] = {
      "sin(2*pi*5*x)+sin(2*pi*8*x)", "2*x+1", "x/0", "x/(1-1)", "(-2)^0.5+x", "x-3*4/5",
      "1/x", "sqr(-4)+x", "sqr(4)*x", "log(0)*x", "1e400+x", "10^(x+1)", "-(-x)",
      "sin(cos(1))*tan(x)", "db20(0)-deg(1)+sinc(0)", "ravg(x)", "rsum(2*3)", "gsqr(2*2)",
      "abs(-3)*fix(-2.5)*int(-2.5)*sgn(-2)", "exp(1000)*0", "2^3^2-x", "x e 2"};
  for (const char* eq : equations) {
    std::string rpn;
    ASSERT_EQ(TranslateEquation(eq, rpn), 0) << eq;
    EXPECT_EQ(Trace(CompileRpn(rpn)), Trace(CompileRpnPlain(rpn))) << eq;
  }
  // Raw programs that the translator would not produce: empty stacks,
  // unknown tokens, operators with nothing to work on.
  const char* programs[] = {"+ ", "X + ", "2 + ", "3 FOO 4 * ", "* 2 ", "2 / ", "0 / ",
                            " ", "1 , , 2 GSQR ", "2 (-) SQR "};
  for (const char* rpn : programs)
    EXPECT_EQ(Trace(CompileRpn(rpn)), Trace(CompileRpnPlain(rpn))) << "'" << rpn << "'";
}

TEST_F(TokenProgramTest, TheBenchmarkEquationShrinksToSevenOps) {
  std::string rpn;
  ASSERT_EQ(TranslateEquation("sin(2*pi*5*x)+sin(2*pi*8*x)", rpn), 0);
  // Each sine takes eight ops (three numbers, X, three multiplications, SIN); two of them and the
  // final addition make 17.
  EXPECT_EQ(CompileRpnPlain(rpn).ops.size(), 17u);
  EXPECT_EQ(CompileRpn(rpn).ops.size(), 7u);  // K MulX SIN K MulX SIN Add
}

TEST_F(TokenProgramTest, DeepProgramsKeepTheirShapeAndWarnOnce) {
  // 2001 numbers on the stack: the push of the 2001st warns, once.
  std::string rpn;
  for (int k = 0; k < 2001; ++k) rpn += "1 ";
  for (int k = 0; k < 2000; ++k) rpn += "+ ";
  TokenProgram program = CompileRpn(rpn);
  // 2001 pushes and 2000 additions, none folded: folding the innermost 1+1 would keep the depth at
  // 2000 and lose the warning.
  EXPECT_EQ(program.ops.size(), 4001u);
  ResetRunningState();
  EXPECT_DOUBLE_EQ(RunTokenProgram(program, 1), 2001);
  EXPECT_DOUBLE_EQ(RunTokenProgram(program, 2), 2001);
  EXPECT_EQ(platform->BoxTexts(), std::vector<std::string>{"big stack ???"});
}

TEST_F(TokenProgramTest, TooManyCommasOverflowTheCounter) {
  // The comma counter is a byte: the 256th comma overflows it.
  std::string rpn = "1 ";
  for (int k = 0; k < 255; ++k) rpn += ", ";
  TokenProgram ok = CompileRpn(rpn);
  EXPECT_DOUBLE_EQ(RunTokenProgram(ok, 1), 1);
  TokenProgram bad = CompileRpn(rpn + ", ");
  // Compiling succeeds; the fault comes only when the program runs.
  EXPECT_THROW(RunTokenProgram(bad, 1), Fault);
}
