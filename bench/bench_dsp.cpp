// Signal processing figures:
//  - BM_FourierTransform/N against BM_FourierTransform_Reference/N, FFTW's
//    single-precision complex transform of the same points (planned once
//    with FFTW_ESTIMATE, outside the timed loop). Both copy the input into
//    the work vector first and transform it in place, so growth of the
//    unscaled values does not build up over the iterations.
//    BM_FourierTransformPlain/N times the plain loops for comparison.
//  - BM_IntegrateSamples over 32766 samples against
//    BM_IntegrateSamples_Reference, the form that restarts every output
//    from sample 1.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "dsp/calculus.h"
#include "dsp/fft.h"
#include "tests/dsp/plain_forms.h"

#ifdef VT_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

std::vector<float> Points(size_t count, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> v(count);
  for (float& x : v) x = dist(gen);
  return v;
}

void BM_FourierTransform(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  std::vector<float> in = Points(2 * static_cast<size_t>(n), 1), work(in.size());
  for (auto _ : state) {
    std::memcpy(work.data(), in.data(), in.size() * sizeof(float));
    FourierTransform(work.data(), n, 1);
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FourierTransform)->Arg(1024)->Arg(4096)->Arg(32768);

void BM_FourierTransformPlain(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  std::vector<float> in = Points(2 * static_cast<size_t>(n), 1), work(in.size());
  for (auto _ : state) {
    std::memcpy(work.data(), in.data(), in.size() * sizeof(float));
    plain::FourierTransform(work.data(), n, 1);
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FourierTransformPlain)->Arg(1024)->Arg(4096)->Arg(32768);

#ifdef VT_HAVE_FFTW
void BM_FourierTransform_Reference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> in = Points(2 * static_cast<size_t>(n), 1);
  fftwf_complex* work = fftwf_alloc_complex(static_cast<size_t>(n));
  // FFTW_BACKWARD is the positive exponent, like direction +1.
  fftwf_plan plan = fftwf_plan_dft_1d(n, work, work, FFTW_BACKWARD, FFTW_ESTIMATE);
  for (auto _ : state) {
    std::memcpy(work, in.data(), in.size() * sizeof(float));
    fftwf_execute(plan);
    benchmark::DoNotOptimize(work);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  fftwf_free(work);
}
BENCHMARK(BM_FourierTransform_Reference)->Arg(1024)->Arg(4096)->Arg(32768);
#endif

constexpr int kIntegralSamples = 32766;

void BM_IntegrateSamples(benchmark::State& state) {
  std::vector<float> y = Points(kIntegralSamples, 2), out(kIntegralSamples);
  for (auto _ : state) {
    IntegrateSamples(y.data(), out.data(), kIntegralSamples, 0.001f);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IntegrateSamples);

void BM_IntegrateSamples_Reference(benchmark::State& state) {
  std::vector<float> y = Points(kIntegralSamples, 2), out(kIntegralSamples);
  for (auto _ : state) {
    plain::IntegrateSamples(y.data(), out.data(), kIntegralSamples, 0.001f);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IntegrateSamples_Reference)->Unit(benchmark::kMillisecond);

}  // namespace
