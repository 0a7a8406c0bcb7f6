#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "equations/rpn_evaluator.h"
#include "equations/running_state.h"
#include "equations/translator.h"
#include "support/fixture.h"

namespace {
// Window 1 is current with `n` samples of X = 1, 2, 3, ... and one Y signal
// that the equations are evaluated into.
class EvaluatorTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    ResetRunningState();
    MakeWindow(8);
  }
  void MakeWindow(int n) {
    CurrentWindow = 1;
    WindowTable[1].dataSetName = "test";
    WindowTable[1].numSamples = static_cast<int16_t>(n);
    WindowTable[1].numSignals = 1;
    WorkArray.Redim(n, 1);
    for (int j = 1; j <= n; ++j) WorkArray.at(j, 0) = static_cast<float>(j);
  }
  // Translates and evaluates into signal 1; returns samples 1..N.
  std::vector<double> Eval(const std::string& equation) {
    std::string rpn;
    EXPECT_EQ(TranslateEquation(equation, rpn), 0) << equation << ": " << EquationErrorText;
    long count = 0;
    EvaluateSignal(rpn, 1, count);
    EXPECT_EQ(count, WindowTable[1].numSamples);
    std::vector<double> out;
    for (int j = 1; j <= WorkArray.samples; ++j) out.push_back(WorkArray.at(j, 1));
    return out;
  }
  // The fault text an equation raises, "" when none.
  std::string FaultOf(const std::string& equation) {
    try {
      Eval(equation);
    } catch (const Fault& f) {
      return f.text();
    }
    return "";
  }
};

void ExpectValues(const std::vector<double>& got, const std::vector<double>& want,
                  const std::string& what, double tolerance = 1e-6) {
  ASSERT_GE(got.size(), want.size()) << what;
  for (size_t k = 0; k < want.size(); ++k)
    EXPECT_NEAR(got[k], want[k], tolerance) << what << " at sample " << k + 1;
}
}  // namespace

TEST_F(EvaluatorTest, PointFunctionExamples) {
  struct Case { const char* equation; std::vector<double> values; } cases[] = {
      {"i/40", {0, 0.025, 0.05, 0.075, 0.1}},
      {"rsum(1)", {1, 2, 3, 4, 5}},
      {"rdif(i)", {0, 1, 1, 1, 1}},
      {"ravg(i,3)", {0, 1.0 / 3, 1, 2, 3, 4}},
      {"ravg(i,1)", {0, 1, 2, 3, 4, 5}},
      {"gsqr(4)", {1, 1, 0, 0, 1, 1, 0, 0}},
      {"gsqr(5)", {1, 1, 0, 0, 0, 1, 1, 0}},  // width 2.5 goes to the even 2
      {"2*Gsqr(30)-1", {1, 1, 1, 1, 1, 1, 1, 1}},
      {"gtri(4)", {0.5, 1, 0.5, 0, 0.5, 1}},
      {"Gtri(30,1)", {1, 28.0 / 29, 27.0 / 29}},
      {"gham(0.5,3)", {0, 1, 0, 1, 0, 0, 0, 0}},
      {"db20(0)", {-749.3632}},  // 20 log10 of 3.402823E-38
      {"db20(10)", {20}},
      {"sinc(0)", {1}},
      {"sinc(x)", {std::sin(1.0), std::sin(2.0) / 2}},
      {"deg(pi)", {180}},
      {"2^3^2", {64}},
      {"-x^2", {1, 4, 9}},
      {"1.5e-3", {0.0015}},
      {"x e 2", {100, 200}},
      {"2sin(x)", {std::sin(1.0), std::sin(2.0)}},  // only the top value counts
      {"abs(-x)+sgn(-x)+fix(-1.5)+int(-1.5)", {1 - 1 - 1 - 2, 2 - 1 - 1 - 2}},
      {"sqr(x)*exp(0)+log(exp(2))+atn(0)+cos(0)+tan(0)", {1 + 2 + 1, std::sqrt(2.0) + 3}},
  };
  for (const Case& c : cases) ExpectValues(Eval(c.equation), c.values, c.equation, 1e-4);
}

TEST_F(EvaluatorTest, HammingWindowOverTheWholeWindow) {
  // One argument: the length is the window's sample count; a of 0 is 0.54.
  std::vector<double> got = Eval("gham(0)");
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(got[i], 0.54 - 0.46 * std::cos(2 * 3.14159265358979 * i / 7), 1e-6) << i;
  std::vector<double> product = Eval("sinc(2*pi*6*(x-1))*gham(0)");
  EXPECT_NEAR(product[0], got[0], 1e-7);  // x - 1 is 0 at the first sample
}

TEST_F(EvaluatorTest, RunningFunctionsShareOneAccumulator) {
  // Both RSUM uses add into the same sum, and each clears it at sample 1:
  // 1 + 1 at sample 1, then 2 + 3, then 4 + 5.
  ExpectValues(Eval("rsum(1)+rsum(1)"), {2, 5, 9}, "rsum twice");
  // A second evaluation starts afresh at sample 1.
  ExpectValues(Eval("rsum(i)"), {0, 1, 3, 6}, "rsum again");
}

TEST_F(EvaluatorTest, RandomSequenceIsFixedByAPositiveSeed) {
  std::vector<double> a = Eval("grnd(7)");
  std::vector<double> b = Eval("grnd(7)");
  std::vector<double> c = Eval("grnd(8)");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (double v : a) {
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
  }
  EXPECT_NE(a[0], a[1]);
  // Clock-seeded: two evaluations differ, even within the same millisecond.
  EXPECT_NE(Eval("grnd(0)"), Eval("grnd(0)"));
}

TEST_F(EvaluatorTest, OperandsAndReferences) {
  // Window 2 holds 3 samples; beyond them it reads 0. The current window's
  // references read the WorkArray.
  WindowTable[2].dataSetName = "other";
  WindowTable[2].numSamples = 3;
  WindowTable[2].numSignals = 1;
  SlotSamples[2].Redim(3, 1);
  for (int j = 1; j <= 3; ++j) SlotSamples[2].at(j, 1) = 10.0f * j;
  ExpectValues(Eval("w2.1+w1.0"), {11, 22, 33, 4, 5}, "references");
  EXPECT_FLOAT_EQ(ReferenceValue("W2.1", 2), 20);
  EXPECT_FLOAT_EQ(ReferenceValue("W2.5", 2), 0);   // no such signal
  EXPECT_FLOAT_EQ(ReferenceValue("W13.1", 2), 0);  // no such window
  EXPECT_FLOAT_EQ(ReferenceValue("W1.X", 2), 2);   // a letter reads as signal 0
  EXPECT_DOUBLE_EQ(EvaluateRpn("PI ", 1), 3.14159265358979);
  EXPECT_DOUBLE_EQ(EvaluateRpn("", 1), 0);
  EXPECT_DOUBLE_EQ(EvaluateRpn("I ", 5), 4);
  EXPECT_DOUBLE_EQ(EvaluateRpn("2 ", 1), 2);
  EXPECT_DOUBLE_EQ(EvaluateRpn("2", 1), 0);  // no blank after it: not a token
}

TEST_F(EvaluatorTest, ArithmeticFaultsRaiseTheSystemText) {
  struct Case { const char* equation; const char* fault; } cases[] = {
      {"1/0", "Division by zero"},
      {"1/(i-3)", "Division by zero"},
      {"log(0)", "Invalid procedure call or argument"},
      {"log(-x)", "Invalid procedure call or argument"},
      {"(-2)^0.5", "Invalid procedure call or argument"},
      {"0^(-1)", "Division by zero"},
      {"10^400", "Overflow"},
      {"exp(1000)", "Overflow"},
      {"1e400", "Overflow"},
      {"0e400", "Overflow"},
      {"1e300*1e300", "Overflow"},
      {"1e200", "Overflow"},  // fits a double, not the single store
      {"gsqr(0)", "Division by zero"},
      {"gtri(0)", "Division by zero"},
      {"gham(0.5,1)", "Division by zero"},
      {"ravg(x,0)", "Division by zero"},
      {"ravg(x,256)", "Subscript out of range"},
      {"ravg(x,2.5)", "Subscript out of range"},
      {"gsqr(1e12)", "Overflow"},
  };
  for (const Case& c : cases) EXPECT_EQ(FaultOf(c.equation), c.fault) << c.equation;
  EXPECT_EQ(FaultOf("(-8)^3+ravg(x,255)+gsqr(-4)"), "");  // the sound neighbours
}

TEST_F(EvaluatorTest, SquareRootOfANegativeNumberWarnsThenFaults) {
  platform->QueueAnswer(MsgAnswer::Ok);
  EXPECT_EQ(FaultOf("sqr(-x)"), "Invalid procedure call or argument");
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "SQR of a negative number not allowed.");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Information);
}

TEST_F(EvaluatorTest, SampleMessagesAppearOncePerSignalEvaluation) {
  // RAVG with one argument: its message, then the empty pop, each once per
  // evaluation; the evaluation goes on with the empty value read as 0.
  for (int k = 0; k < 2; ++k) platform->QueueAnswer(MsgAnswer::Ok);
  ExpectValues(Eval("ravg(x)"), {0, 0, 0}, "ravg(x)");
  EXPECT_EQ(platform->BoxTexts(), (std::vector<std::string>{
      "Error: RAVG functions requires two arguments", "Stack Pop on empty stack"}));
  EXPECT_EQ(platform->boxes[1].icon, MsgIcon::Critical);

  // An unknown token pushes nothing; it is reported once, and again at the
  // next evaluation.
  platform->boxes.clear();
  for (int k = 0; k < 2; ++k) platform->QueueAnswer(MsgAnswer::Ok);
  long count = 0;
  EvaluateSignal("X FOO 2 * ", 1, count);
  EXPECT_FLOAT_EQ(WorkArray.at(3, 1), 6);
  EvaluateSignal("X FOO 2 * ", 1, count);
  EXPECT_EQ(platform->BoxTexts(), (std::vector<std::string>{
      "Unknown token in RPN Evaluate: FOO", "Unknown token in RPN Evaluate: FOO"}));
  EXPECT_EQ(count, 16);

  // The same through the per-sample entry: once from sample 1 on.
  platform->boxes.clear();
  platform->QueueAnswer(MsgAnswer::Ok);
  for (int16_t p = 1; p <= 4; ++p) EXPECT_DOUBLE_EQ(EvaluateRpn("I SPEC ", p), p - 1);
  EXPECT_EQ(platform->BoxTexts(), std::vector<std::string>{"Unknown token in RPN Evaluate: SPEC"});
}

TEST_F(EvaluatorTest, ProgressAtMostEvery300Milliseconds) {
  MakeWindow(100);
  platform->tickStep = 50;  // each sample reads the clock once
  long count = 0;
  EvaluateSignal("I ", 1, count);
  // 100 samples x 50 ms: an update every 7th sample (350 ms > 300 ms).
  EXPECT_EQ(platform->progressHistory.size(), 14u);
  EXPECT_EQ(platform->progressHistory.front(), 7 * 100 / 200);  // 7 of 100 x 2 signals
}

TEST_F(EvaluatorTest, NoRoomInTheWorkArrayIsAFault) {
  WorkArray.Redim(4, 1);  // the window claims 8 samples
  long count = 0;
  EXPECT_THROW(EvaluateSignal("I ", 1, count), Fault);
  EXPECT_FLOAT_EQ(WorkArray.at(4, 1), 3);  // the samples that fit were written
  EXPECT_THROW(EvaluateSignal("I ", 2, count), Fault);
}
