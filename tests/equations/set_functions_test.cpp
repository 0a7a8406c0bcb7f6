#include "equations/set_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "dsp/calculus.h"
#include "equations/running_state.h"
#include "equations/translator.h"
#include "support/fixture.h"

namespace {
constexpr float kUntouched = 99;  // what the target holds before a run

// Window 1 is current with N samples (X = 0, 1, 2, ...) and two Y signals
// holding kUntouched; other windows are made per test.
class SetFunctionTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    ResetRunningState();
    MakeCurrent(8);
  }
  void MakeCurrent(int n) {
    CurrentWindow = 1;
    WindowTable[1].dataSetName = "current";
    WindowTable[1].numSamples = static_cast<int16_t>(n);
    WindowTable[1].numSignals = 2;
    WorkArray.Redim(n, 2);
    for (int k = 1; k <= n; ++k) {
      WorkArray.at(k, 0) = static_cast<float>(k - 1);
      WorkArray.at(k, 1) = WorkArray.at(k, 2) = kUntouched;
    }
  }
  // Window `slot` with X = 0, 1, 2, ... and signal s at sample k = y(k, s).
  void MakeWindow(int slot, int n, const std::function<double(int, int)>& y) {
    WindowTable[slot].dataSetName = "source";
    WindowTable[slot].numSamples = static_cast<int16_t>(n);
    WindowTable[slot].numSignals = 2;
    SlotSamples[slot].Redim(n, 2);
    for (int k = 1; k <= n; ++k) {
      SlotSamples[slot].at(k, 0) = static_cast<float>(k - 1);
      for (int s = 1; s <= 2; ++s) SlotSamples[slot].at(k, s) = static_cast<float>(y(k, s));
    }
  }
  void MakeWindow(int slot, const std::vector<double>& y1) {
    MakeWindow(slot, static_cast<int>(y1.size()), [&](int k, int) { return y1[k - 1]; });
  }
  // Translates the equation and runs it into signal 1.
  bool Run(const std::string& equation, int target = 1) {
    std::string rpn;
    EXPECT_EQ(TranslateEquation(equation, rpn), 0) << equation << ": " << EquationErrorText;
    return RunSetFunction(rpn, target, run);
  }
  std::string FaultOf(const std::string& equation) {
    try {
      Run(equation);
    } catch (const Fault& f) {
      return f.text();
    }
    return "";
  }
  std::vector<double> Target(int signal = 1) const {
    std::vector<double> out;
    for (int k = 1; k <= WorkArray.samples; ++k) out.push_back(WorkArray.at(k, signal));
    return out;
  }
  void ExpectOneBox(const std::string& text, MsgIcon icon) {
    ASSERT_EQ(platform->boxes.size(), 1u) << text;
    EXPECT_EQ(platform->boxes[0].text, text);
    EXPECT_EQ(platform->boxes[0].icon, icon) << text;
    platform->boxes.clear();
  }

  SetFunctionRun run;
};

void ExpectValues(const std::vector<double>& got, const std::vector<double>& want,
                  const std::string& what, double tolerance = 1e-5) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t k = 0; k < want.size(); ++k)
    EXPECT_NEAR(got[k], want[k], tolerance) << what << " at sample " << k + 1;
}

const double U = kUntouched;

TEST_F(SetFunctionTest, PointEquationsAreLeftToTheEvaluator) {
  MakeWindow(2, {1, 2, 3});
  for (const char* eq : {"w2.1*2", "sin(x)+rsum(w2.1)", "intx", ""}) {
    EXPECT_FALSE(Run(eq)) << eq;
    ExpectValues(Target(), std::vector<double>(8, U), eq);
  }
  EXPECT_TRUE(platform->boxes.empty());
}

// Refused rows show their message, are finished, and leave the target alone.
TEST_F(SetFunctionTest, RefusalsShowTheirMessageAndLeaveTheTarget) {
  MakeWindow(2, {1, 2, 3});
  struct Case {
    const char* equation;
    const char* message;
    MsgIcon icon;
  } cases[] = {
      {"2*shift(w2.1,1)", "Error: First parameter in Set function must reference a data set 'W'. SHIFT",
       MsgIcon::Critical},
      {"1+reve(w2.1)", "Error: First parameter in Set function must reference a data set 'W'. REVE",
       MsgIcon::Critical},
      {"decim(w2.1)", "Error: Missing required second parameter in Set function DECIM", MsgIcon::Critical},
      {"inter(w2.1)", "Error: Missing required second parameter in Set function INTER", MsgIcon::Critical},
      {"corr(w2.1)", "Error: Missing required second parameter in Set function CORR", MsgIcon::Critical},
      {"shift(sin(w2.1),2)", "Unknown Set function: SIN", MsgIcon::None},
      {"extr(w1.1,2)", "Error: You cannot Extract a signal from the current window", MsgIcon::Critical},
      {"decim(w1.1,2)", "Error: You cannot Decimate a signal from the current window", MsgIcon::Critical},
      {"inter(w1.1,2)", "Error: You cannot Interpolate a signal from the current window",
       MsgIcon::Critical},
  };
  for (const Case& c : cases) {
    platform->QueueAnswer(MsgAnswer::Ok);
    EXPECT_TRUE(Run(c.equation)) << c.equation;
    ExpectOneBox(c.message, c.icon);
    ExpectValues(Target(), std::vector<double>(8, U), c.equation);
  }
  EXPECT_FALSE(run.selectHold);
}

TEST_F(SetFunctionTest, Shift) {
  MakeCurrent(5);
  MakeWindow(2, {1, 2, 3, 4, 5});
  struct Case {
    const char* equation;
    std::vector<double> want;
  } cases[] = {
      {"shift(w2.1,2)", {0, 0, 1, 2, 3}},
      {"shift(w2.1,2,\"w\")", {4, 5, 1, 2, 3}},
      {"shift(w2.1,-1)", {2, 3, 4, 5, 0}},
      {"shift(w2.1,-1,\"w\")", {2, 3, 4, 5, 1}},
      {"shift(w2.1,2,\"W\")", {0, 0, 1, 2, 3}},   // the option is the lower-case w only
      // k - n is rounded at every sample, halves to the even neighbour.
      {"shift(w2.1,2.5)", {0, 0, 0, 2, 2}},
      {"shift(w2.1,3.5)", {0, 0, 0, 0, 2}},
      {"shift(w2.1,12,\"w\")", {4, 5, 1, 2, 3}},  // circular however far
      {"shift(w2.1,-13,\"w\")", {4, 5, 1, 2, 3}},
      {"shift(w2.1)", {1, 2, 3, 4, 5}},
      {"shift(w1.0,1)", {0, 0, 1, 2, 3}},  // the current window may be the source
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Run(c.equation)) << c.equation;
    ExpectValues(Target(), c.want, c.equation);
  }
  // A source shorter than the window reads 0 beyond its end.
  MakeWindow(3, {7, 8});
  Run("shift(w3.1,1,\"w\")");
  ExpectValues(Target(), {0, 7, 8, 0, 0}, "short source");
}

TEST_F(SetFunctionTest, ExtractCopiesARunAndSelectsHold) {
  MakeCurrent(10);
  MakeWindow(2, 20, [](int k, int) { return 100 + k; });
  Run("extr(w2.1,10,5)");
  ExpectValues(Target(), {110, 111, 112, 113, 114, 115, U, U, U, U}, "count 5");
  EXPECT_TRUE(run.selectHold);

  MakeCurrent(15);
  Run("extr(w2.1,10)");  // 10..20
  ExpectValues(Target(), {110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, U, U, U, U},
               "to the end");
  Run("extr(w2.1,3,50)");  // limited by the source and then by N
  ExpectValues(Target(), {103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117},
               "limited to N");
  MakeCurrent(4);
  Run("extr(w2.1,30)");  // nothing from beyond the source
  ExpectValues(Target(), {U, U, U, U}, "start beyond");
}

TEST_F(SetFunctionTest, IntegrateAndDifferentiateUseTheKernelsWithTheCurrentStep) {
  MakeCurrent(8);
  for (int k = 1; k <= 8; ++k) WorkArray.at(k, 0) = 0.5f * (k - 1);  // h = 0.5
  std::vector<float> y;
  for (int k = 1; k <= 7; ++k) y.push_back(static_cast<float>(k * k));
  MakeWindow(2, 7, [&](int k, int) { return y[k - 1]; });
  for (bool integrate : {true, false}) {
    std::vector<float> want(7);
    if (integrate)
      IntegrateSamples(y.data(), want.data(), 7, 0.5f);
    else
      DifferentiateSamples(y.data(), want.data(), 7, 0.5f);
    Run(integrate ? "integ(w2.1)" : "deriv(w2.1)");
    std::vector<double> expected(want.begin(), want.end());
    expected.push_back(U);  // sample 8 is beyond the source
    ExpectValues(Target(), expected, integrate ? "integ" : "deriv");
  }
  // DERIV of 2x at h = .5 is 4 everywhere: the step really is taken from X.
  MakeWindow(3, 8, [](int k, int) { return k - 1.0; });
  Run("deriv(w3.1)");
  ExpectValues(Target(), std::vector<double>(8, 2), "slope");
}

TEST_F(SetFunctionTest, FaultsWhileComputing) {
  MakeCurrent(4);
  MakeWindow(2, {1, 2, 3, 4, 5});  // longer than the current window
  MakeWindow(3, {1, 2, 3, 4});
  MakeWindow(4, {5});
  MakeWindow(5, {0, 1, 0, -1});  // its spectrum has no real part at point 1
  MakeWindow(6, {1, 2, 3, 4});
  for (int k = 1; k <= 4; ++k) SlotSamples[6].at(k, 0) = 3;  // no X span
  struct Case {
    const char* equation;
    const char* fault;
  } cases[] = {
      {"integ(w2.1)", "Subscript out of range"},
      {"deriv(w2.1)", "Subscript out of range"},
      {"reve(w2.1)", "Subscript out of range"},
      {"deriv(w3.1)", "Subscript out of range"},  // fewer than 5 samples
      {"integ(w4.1)", "Division by zero"},        // one sample: no step
      {"inter(w3.1,0)", "Division by zero"},
      {"decim(w3.1,0)", "Division by zero"},
      {"decim(w3.1,-2)", "Invalid procedure call or argument"},
      {"inter(w3.1,-2)", "Invalid procedure call or argument"},
      {"fft(w5.1,\"pr\")", "Division by zero"},
      {"fft(w5.1,\"PD\")", "Division by zero"},
      {"fft(w6.1)", "Division by zero"},
  };
  for (const Case& c : cases) EXPECT_EQ(FaultOf(c.equation), c.fault) << c.equation;
  // Zero X span of the current window for INTEG and DERIV.
  for (int k = 1; k <= 4; ++k) WorkArray.at(k, 0) = 3;
  EXPECT_EQ(FaultOf("integ(w3.1)"), "Division by zero");
  // A transform length that is no power of two.
  MakeCurrent(6);
  EXPECT_EQ(FaultOf("fft(w3.1)"), "Invalid procedure call or argument");
  // A target the WorkArray does not hold.
  EXPECT_THROW(Run("reve(w3.1)", 3), Fault);
  EXPECT_THROW(Run("reve(w3.1)", -1), Fault);
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(SetFunctionTest, DecimateInterpolateReverse) {
  MakeCurrent(25);
  MakeWindow(2, 100, [](int k, int) { return k; });
  Run("decim(w2.1,4)");
  std::vector<double> every4;
  for (int k = 1; k <= 97; k += 4) every4.push_back(k);
  ExpectValues(Target(), every4, "decim by 4");

  MakeCurrent(5);
  MakeWindow(3, {0, 2, 4});
  Run("inter(w3.1,2)");
  ExpectValues(Target(), {0, 1, 2, 3, 4}, "inter by 2");
  MakeCurrent(8);
  Run("inter(w3.1,3)");  // the last block starts on the last sample and runs to 0
  ExpectValues(Target(), {0, 2 / 3.0, 4 / 3.0, 2, 8 / 3.0, 10 / 3.0, 4, 8 / 3.0}, "inter by 3");

  MakeCurrent(4);
  Run("reve(w3.1)");
  ExpectValues(Target(), {4, 2, 0, U}, "reve");
  Run("reve(w3.1)*2+w2.1");  // what follows the Set function is ignored
  ExpectValues(Target(), {4, 2, 0, U}, "reve and more");
}

TEST_F(SetFunctionTest, CorrelateIsAScaledConvolution) {
  MakeCurrent(4);
  MakeWindow(2, {1, 1});
  MakeWindow(3, {1, 1});
  Run("corr(w2.1,w3.1)");
  ExpectValues(Target(), {0.25, 0.5, 0.25, 0}, "ones");
  MakeWindow(4, {1, 2, 3});
  MakeCurrent(5);
  Run("corr(w2.1,w4.1)");  // (1, 3, 5, 3, 0) / 5
  ExpectValues(Target(), {0.2, 0.6, 1.0, 0.6, 0}, "ramp");
}

TEST_F(SetFunctionTest, FourierTransformAndItsInverse) {
  MakeCurrent(8);
  MakeWindow(2, std::vector<double>(8, 1));
  Run("fft(w2.1)");
  ExpectValues(Target(), {8, 0, 0, 0, 0, 0, 0, 0}, "fft of a constant");
  // fs = 7 / 7 = 1, ratio 1: X[k] = (k - 1) / 8, X[0] = -1/8.
  EXPECT_FLOAT_EQ(WorkArray.at(0, 0), -0.125f);
  for (int k = 1; k <= 8; ++k) EXPECT_FLOAT_EQ(WorkArray.at(k, 0), (k - 1) / 8.0f) << k;
  EXPECT_FALSE(run.spectrum);

  MakeWindow(3, {8, 0, 0, 0, 0, 0, 0, 0});
  Run("ifft(w3.1)");
  ExpectValues(Target(), std::vector<double>(8, 1), "ifft back");
  Run("ifft(w3.1,\"i\")");
  ExpectValues(Target(), std::vector<double>(8, 0), "ifft imaginary");

  // The ratio the points pre-check left scales the axis.
  run.pointsRatio = 0.5;
  Run("fft(w2.1,\"r\")");
  EXPECT_FLOAT_EQ(WorkArray.at(3, 0), 2 / 16.0f);
  ExpectValues(Target(), {8, 0, 0, 0, 0, 0, 0, 0}, "real part");

  // A second reference is the imaginary input: i at every point.
  MakeWindow(4, 8, [](int, int s) { return s == 1 ? 0.0 : 1.0; });
  Run("fft(w4.1,w4.2,\"I\")");
  ExpectValues(Target(), {8, 0, 0, 0, 0, 0, 0, 0}, "imaginary part");
  Run("fft(w4.1,w4.2,\"r\")");
  ExpectValues(Target(), std::vector<double>(8, 0), "no real part");
}

TEST_F(SetFunctionTest, FourierOptions) {
  MakeCurrent(8);
  MakeWindow(2, {1, 1, 0, 0, 0, 0, 0, 0});  // X[k] = 1 + exp(2 pi i (k-1) / 8)
  const double pi = 3.14159265358979;
  std::vector<double> re, im;
  for (int k = 0; k < 8; ++k) {
    re.push_back(1 + std::cos(2 * pi * k / 8));
    im.push_back(std::sin(2 * pi * k / 8));
  }
  auto each = [&](const std::function<double(double, double)>& f) {
    std::vector<double> v;
    for (int k = 0; k < 8; ++k) v.push_back(f(re[k], im[k]));
    return v;
  };
  struct Case {
    const char* equation;
    std::vector<double> want;
  } cases[] = {
      {"fft(w2.1,\"mag\")", each([](double r, double i) { return std::hypot(r, i); })},
      {"spec(w2.1,\"NMG\")", each([](double r, double i) { return std::hypot(r, i) / 4; })},
      {"spec(w2.1,\"nps\")", each([](double r, double i) { return (r * r + i * i) / 4; })},
  };
  for (const Case& c : cases) {
    Run(c.equation);
    ExpectValues(Target(), c.want, c.equation, 1e-4);
  }
  // PD where every point has a real part.
  MakeWindow(3, {1, 0.5, 0, 0, 0, 0, 0, 0});
  Run("fft(w3.1,\"pd\")");
  EXPECT_NEAR(WorkArray.at(2, 1), std::atan(0.5 * std::sin(pi / 4) / (1 + 0.5 * std::cos(pi / 4))) * 180 / pi,
              1e-3);

  // Point 5 has a zero spectrum: the decibel floors.
  Run("fft(w2.1,\"mdb\")");
  EXPECT_NEAR(WorkArray.at(1, 1), 20 * std::log10(2.0), 1e-4);
  EXPECT_NEAR(WorkArray.at(5, 1), -6000, 1e-2);

  // SPEC in decibels: floor for the zero point, then the peak reads 0.
  Run("spec(w2.1,\"MDB\")");
  EXPECT_NEAR(WorkArray.at(1, 1), 0, 1e-5);
  EXPECT_NEAR(WorkArray.at(2, 1), 20 * std::log10(std::hypot(re[1], im[1]) / 2), 1e-4);
  EXPECT_FLOAT_EQ(WorkArray.at(5, 1), static_cast<float>(-3.402823E+38 - 20 * std::log10(2.0)));
  EXPECT_TRUE(run.spectrum);
  Run("spec(w2.1,\"mnr\")");
  ExpectValues(Target(), each([](double r, double i) { return std::hypot(r, i) - 2; }), "mnr", 1e-4);
  // An option SPEC does not know leaves the target, still a spectrum.
  MakeCurrent(8);
  run.spectrum = false;
  Run("spec(w2.1,\"xyz\")");
  ExpectValues(Target(), std::vector<double>(8, U), "unknown option");
  EXPECT_TRUE(run.spectrum);
}

TEST_F(SetFunctionTest, SpectrumOfASineAtItsBin) {
  const int n = 64, bin = 5;
  const double pi = 3.14159265358979;
  MakeCurrent(n);
  MakeWindow(2, n, [&](int k, int) { return std::sin(2 * pi * bin * (k - 1) / n); });
  Run("spec(w2.1,\"nps\")");
  const std::vector<double> got = Target();
  EXPECT_NEAR(got[bin], n / 2.0, 1e-3);
  EXPECT_NEAR(got[bin + 1], 0, 1e-3);
  EXPECT_TRUE(run.spectrum);
}

TEST_F(SetFunctionTest, ProgressAdvancesWithTheTargetSignal) {
  platform->tickStep = 1000;  // every sample is due
  MakeCurrent(4);
  MakeWindow(2, {1, 2, 3, 4});
  Run("reve(w2.1)", 2);
  // Signal 2 of a window with signals 0..2: samples 9..12 of 12.
  ASSERT_FALSE(platform->progressHistory.empty());
  EXPECT_EQ(platform->progressHistory.front(), 75);
  EXPECT_EQ(platform->progressHistory.back(), 100);
}
}  // namespace
