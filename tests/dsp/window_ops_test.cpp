// The whole-window operations that a load runs: spectrum, integration,
// differentiation and the unit conversions.
#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <vector>

#include "core/globals.h"
#include "core/window_data.h"
#include "dsp/calculus.h"
#include "dsp/fft.h"
#include "dsp/window_spectrum.h"
#include "support/fixture.h"

namespace {

class WindowOps : public VtTest {
 protected:
  // Window 1 with n samples, X = x(k), and `signals` Y signals y(s, k).
  void MakeWindow(int n, int signals, const std::function<float(int)>& x,
                  const std::function<float(int, int)>& y) {
    PlotWindow& w = WindowTable[1];
    w.dataSetName = "test";
    w.numSamples = static_cast<int16_t>(n);
    w.numSignals = static_cast<uint8_t>(signals);
    w.signalNames = {"Time", "Volts", "Amps", "Watts", "", "", ""};
    w.signalUnits = {"sec", "V", "A", "W", "", "", ""};
    WorkArray.Redim(n, signals);
    for (int k = 1; k <= n; ++k) {
      WorkArray.at(k, 0) = x(k);
      for (int s = 1; s <= signals; ++s) WorkArray.at(k, s) = y(s, k);
    }
    StoreWorkArray(1);
    CurrentWindow = 1;
  }
  bool StatusShown(const std::string& text) const {
    const auto& h = platform->statusHistory;
    return std::find(h.begin(), h.end(), text) != h.end();
  }
};

float Step(int k) { return static_cast<float>(k - 1); }

}  // namespace

// 1000 samples every 0.001 s: 1024 points transformed, 512 kept, X in steps
// of 1000 / 1024 from 0. The copy is needed because the count grows.
TEST_F(WindowOps, SpectrumOfAThousandSamples) {
  MakeWindow(1000, 1, [](int k) { return (k - 1) * 0.001f; }, [](int, int) { return 1.0f; });
  WindowSpectrum();
  const PlotWindow& w = WindowTable[1];
  EXPECT_EQ(w.numSamples, 512);
  EXPECT_EQ(WorkArray.samples, 1024);
  EXPECT_EQ(w.loadOperation, 0);
  EXPECT_EQ(WorkArray.at(1, 0), 0.0f);
  for (int k = 2; k <= 512; ++k)
    ASSERT_NEAR(WorkArray.at(k, 0), (k - 1) * 1000.0 / 1024, 1e-3) << k;
  EXPECT_NEAR(WorkArray.at(1, 1), 1000.0f, 1e-3);  // the sum of the ones
  EXPECT_EQ(w.signalNames[1], "S.Volts");
  EXPECT_EQ(w.signalUnits[0], "Cycles/sec");
  EXPECT_TRUE(StatusShown(" Converting signal "));
  EXPECT_TRUE(StatusShown(" Processing a  1024 point FFT signal  1"));
}

// The frequency axis is the chain x[k] = x[k - 1] + fs / nf (in double,
// rounded to single), bit for bit, whatever the rate: steps that stay within
// a binade for long, steps that cross many, and steps whose rounding
// alternates.
TEST_F(WindowOps, SpectrumAxisIsTheChainOfSteps) {
  for (double rate : {1000.0, 3.0, 1e-3, 0.7, 44100.0, 12345.678, 1e6}) {
    for (int n : {3, 5, 9, 1000, 20000}) {
      MakeWindow(n, 1, [rate](int k) { return static_cast<float>((k - 1) / rate); },
                 [](int, int k) { return static_cast<float>(k % 5); });
      const double x1 = WorkArray.at(1, 0), xn = WorkArray.at(n, 0);
      const float fs = static_cast<float>((n - 1) / (xn - x1));
      const int32_t nf = NextPowerOfTwo(n);
      WindowSpectrum();
      const double step = static_cast<double>(fs) / nf;
      float expected = static_cast<float>(-step);
      for (int k = 1; k <= n; ++k) {
        expected = static_cast<float>(expected + step);
        ASSERT_EQ(std::bit_cast<uint32_t>(WorkArray.at(k, 0)), std::bit_cast<uint32_t>(expected))
            << "rate " << rate << " n " << n << " k " << k;
      }
    }
  }
}

// Exactly 1024 samples: no copy and no re-dimensioning; the magnitudes are
// those of the transform of the samples.
TEST_F(WindowOps, SpectrumOfAPowerOfTwoTakesNoCopy) {
  auto y = [](int, int k) { return static_cast<float>(std::sin(0.3 * k) + 0.01 * k); };
  MakeWindow(1024, 1, Step, y);
  const float* before = WorkArray.data.data();
  std::vector<float> points(2048, 0.0f);
  for (int k = 1; k <= 1024; ++k) points[2 * (k - 1)] = y(1, k);
  FourierTransform(points.data(), 1024, 1);
  WindowSpectrum();
  EXPECT_EQ(WorkArray.data.data(), before);
  EXPECT_EQ(WorkArray.samples, 1024);
  EXPECT_EQ(WindowTable[1].numSamples, 512);
  for (int k = 1; k <= 1024; ++k) {
    double re = points[2 * (k - 1)], im = points[2 * k - 1];
    ASSERT_EQ(WorkArray.at(k, 1), static_cast<float>(std::sqrt(re * re + im * im))) << k;
  }
}

TEST_F(WindowOps, SpectrumPrefixesEveryNameOnceAndTheXUnitOnce) {
  MakeWindow(100, 3, Step, [](int s, int k) { return static_cast<float>(s * k); });
  WindowSpectrum();
  const PlotWindow& w = WindowTable[1];
  EXPECT_EQ(w.signalNames[1], "S.Volts");
  EXPECT_EQ(w.signalNames[2], "S.Amps");
  EXPECT_EQ(w.signalNames[3], "S.Watts");
  EXPECT_EQ(w.signalUnits[0], "Cycles/sec");
  EXPECT_EQ(w.numSamples, 64);
  EXPECT_TRUE(StatusShown(" Processing a  128 point FFT signal  3"));
}

// 20000 samples transform 32768 points, more than a 16-bit count holds; the
// window keeps 16384.
TEST_F(WindowOps, SpectrumBeyondTheSixteenBitCount) {
  MakeWindow(20000, 1, Step, [](int, int k) { return static_cast<float>(k % 7); });
  WindowSpectrum();
  EXPECT_EQ(WindowTable[1].numSamples, 16384);
  EXPECT_EQ(WorkArray.samples, 32768);
  EXPECT_NEAR(WorkArray.at(16384, 0), 16383.0 / 32768, 1e-4);
  EXPECT_TRUE(StatusShown(" Processing a  32768 point FFT signal  1"));
}

// A spectrum of one sample or with no X span, integrating one sample,
// differentiating fewer than 5, either with X[N] = X[1], and steps or rates
// that a single cannot hold: a message and the window as it was.
TEST_F(WindowOps, OperationsThatCannotRunLeaveTheWindowAlone) {
  auto flat = [](int) { return 5.0f; };
  auto huge = [](int k) { return k == 1 ? -3e38f : 3e38f; };  // a step beyond the single range
  auto tiny = [](int k) { return k == 1 ? 0.0f : 1e-40f; };   // a rate beyond it
  auto tinyStep = [](int k) { return (k - 1) * 1e-45f; };      // 1 / (6h) beyond it
  struct Row {
    const char* what;
    int n;
    std::function<float(int)> x;
    std::function<void()> run;
    const char* text;
  } rows[] = {
      {"spectrum of 1", 1, Step, [] { WindowSpectrum(); },
       "Cannot compute the spectrum of window # 1: it needs at least 2 samples. The window is left unchanged."},
      {"spectrum flat X", 50, flat, [] { WindowSpectrum(); },
       "Cannot compute the spectrum of window # 1: its first and last X values are equal. The window is left unchanged."},
      {"spectrum rate", 2, tiny, [] { WindowSpectrum(); },
       "Cannot compute the spectrum of window # 1: its sampling rate is out of range (Overflow). The window is left unchanged."},
      {"integrate 1", 1, Step, [] { WindowCalculus(true); },
       "Cannot integrate window # 1: it needs at least 2 samples. The window is left unchanged."},
      {"integrate flat X", 10, flat, [] { WindowCalculus(true); },
       "Cannot integrate window # 1: its first and last X values are equal. The window is left unchanged."},
      {"integrate step", 2, huge, [] { WindowCalculus(true); },
       "Cannot integrate window # 1: its sample step is out of range (Overflow). The window is left unchanged."},
      {"differentiate 4", 4, Step, [] { WindowCalculus(false); },
       "Cannot differentiate window # 1: it needs at least 5 samples. The window is left unchanged."},
      {"differentiate flat X", 10, flat, [] { WindowCalculus(false); },
       "Cannot differentiate window # 1: its first and last X values are equal. The window is left unchanged."},
      {"differentiate step", 6, tinyStep, [] { WindowCalculus(false); },
       "Cannot differentiate window # 1: its sample step is out of range (Overflow). The window is left unchanged."},
  };
  for (auto& r : rows) {
    platform->boxes.clear();
    platform->QueueAnswer(MsgAnswer::Ok);
    MakeWindow(r.n, 2, r.x, [](int s, int k) { return static_cast<float>(s + k); });
    WindowTable[1].loadOperation = 2;
    const std::vector<float> data = WorkArray.data;
    r.run();
    ASSERT_EQ(platform->boxes.size(), 1u) << r.what;
    EXPECT_EQ(platform->boxes[0].text, r.text);
    EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(WorkArray.data, data) << r.what;
    EXPECT_EQ(WindowTable[1].numSamples, r.n) << r.what;
    EXPECT_EQ(WindowTable[1].signalNames[1], "Volts") << r.what;
    EXPECT_EQ(WindowTable[1].signalUnits[0], "sec") << r.what;
    EXPECT_EQ(WindowTable[1].loadOperation, 2) << r.what;
  }
}

TEST_F(WindowOps, IntegrateEverySignal) {
  // X from 0 in steps of 0.5: the integral of 1 is the elapsed X, of 2 twice it.
  MakeWindow(9, 2, [](int k) { return 0.5f * (k - 1); },
             [](int s, int) { return static_cast<float>(s); });
  WindowTable[1].loadOperation = 2;
  WindowCalculus(true);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_FLOAT_EQ(WorkArray.at(k, 1), 0.5f * (k - 1)) << k;
    EXPECT_FLOAT_EQ(WorkArray.at(k, 2), 1.0f * (k - 1)) << k;
  }
  EXPECT_EQ(WindowTable[1].signalNames[1], "i.Volts");
  EXPECT_EQ(WindowTable[1].signalNames[2], "i.Amps");
  EXPECT_EQ(WindowTable[1].loadOperation, 0);
  EXPECT_TRUE(StatusShown(" Integrating signal # 2  Amps"));
}

TEST_F(WindowOps, DifferentiateEverySignal) {
  // y = x^2 with X in steps of 0.25 gives 2x.
  MakeWindow(12, 1, [](int k) { return 0.25f * (k - 1); },
             [](int, int k) { return 0.0625f * (k - 1) * (k - 1); });
  WindowCalculus(false);
  for (int k = 1; k <= 12; ++k) EXPECT_NEAR(WorkArray.at(k, 1), 0.5f * (k - 1), 1e-4) << k;
  EXPECT_EQ(WindowTable[1].signalNames[1], "d.Volts");
  EXPECT_TRUE(StatusShown(" Differentiating signal # 1  Volts"));
}

TEST_F(WindowOps, DecibelsOfAVoltsSignal) {
  const float values[] = {1, 10, 0, -5, 100};
  MakeWindow(5, 1, Step, [&values](int, int k) { return values[k - 1]; });
  WindowConvertUnits(4);
  const float expected[] = {0, 20, -749.3632f, -749.3632f, 40};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_NEAR(WorkArray.at(k, 1), expected[k - 1], 1e-4) << k;
    EXPECT_EQ(SlotSamples[1].at(k, 1), WorkArray.at(k, 1)) << "stored " << k;
  }
  EXPECT_EQ(WindowTable[1].signalNames[1], "Volts.dB");
  EXPECT_TRUE(StatusShown(" Converting signal # 1 to dB"));
  EXPECT_FALSE(platform->busyPointer);
}

// Converting again asks; Cancel stops at once: the signals before stay
// converted, this one and the later ones are left alone, and nothing is
// stored (the caller stores).
TEST_F(WindowOps, ConvertingAgainAsksAndCancelStops) {
  MakeWindow(3, 3, Step, [](int, int) { return 10.0f; });
  WindowTable[1].signalNames[2] = "Amps.dB";
  platform->QueueAnswer(MsgAnswer::Cancel);
  WindowConvertUnits(4);
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text,
            "Signal 'Amps.dB (A)' has already been converted to 'dB'.  Do you wish to continue");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Question);
  EXPECT_EQ(platform->boxes[0].buttons, MsgButtons::OkCancel);
  const PlotWindow& w = WindowTable[1];
  EXPECT_EQ(w.signalNames[1], "Volts.dB");
  EXPECT_EQ(w.signalNames[2], "Amps.dB");
  EXPECT_EQ(w.signalNames[3], "Watts");
  EXPECT_NEAR(WorkArray.at(1, 1), 20.0f, 1e-5);
  EXPECT_EQ(WorkArray.at(1, 2), 10.0f);
  EXPECT_EQ(WorkArray.at(1, 3), 10.0f);
  EXPECT_EQ(SlotSamples[1].at(1, 1), 10.0f);
}

TEST_F(WindowOps, ConvertingAgainWithOkConvertsOnceMore) {
  MakeWindow(2, 1, Step, [](int, int) { return 100.0f; });
  WindowTable[1].signalNames[1] = "Volts.dB";
  platform->QueueAnswer(MsgAnswer::Ok);
  WindowConvertUnits(4);
  EXPECT_EQ(WindowTable[1].signalNames[1], "Volts.dB.dB");
  EXPECT_NEAR(WorkArray.at(1, 1), 40.0f, 1e-5);
}

TEST_F(WindowOps, DegreesOfPi) {
  MakeWindow(3, 1, Step, [](int, int k) { return k == 1 ? 3.14159265358979f : -1.5707963f * (k - 1); });
  WindowConvertUnits(5);
  EXPECT_EQ(WorkArray.at(1, 1), 180.0f);
  EXPECT_NEAR(WorkArray.at(2, 1), -90.0f, 1e-4);
  EXPECT_NEAR(WorkArray.at(3, 1), -180.0f, 1e-4);
  EXPECT_EQ(WindowTable[1].signalNames[1], "Volts.deg");
  EXPECT_TRUE(StatusShown(" Converting signal # 1 to Degrees"));
}

// What a header asking for the spectrum and decibels leads to: the spectrum first,
// then the decibels of the spectrum, stored in the window.
TEST_F(WindowOps, SpectrumThenDecibels) {
  MakeWindow(1000, 1, [](int k) { return (k - 1) * 0.001f; }, [](int, int) { return 1.0f; });
  WindowSpectrum();
  WindowConvertUnits(4);
  EXPECT_EQ(WindowTable[1].signalNames[1], "S.Volts.dB");
  EXPECT_NEAR(SlotSamples[1].at(1, 1), 60.0f, 1e-4);  // 20 log10(1000)
  EXPECT_EQ(SlotSamples[1].samples, 1024);
  EXPECT_EQ(WindowTable[1].numSamples, 512);
}
