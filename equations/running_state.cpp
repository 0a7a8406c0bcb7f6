/*
 * Holds the shared RunningState record and a 64-bit random generator. A draw advances the
 * generator's state by a fixed step and scrambles a copy with Mix; without new seeding, draws
 * continue from where the state stands.
 */
#include "equations/running_state.h"

#include <cstring>

#include "platform/platform.h"

RunningStateRecord RunningState;

namespace {
constexpr uint64_t kInitialRandomState = 0x9E3779B97F4A7C15ull;
uint64_t randomState = kInitialRandomState;

// SplitMix64: a full-period 64-bit generator with a well-mixed output.
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void SeedRandom(double seed) {
  uint64_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  // The seed's bit pattern is mixed, so 1 and 1.5 start different sequences; earlier draws have no
  // influence.
  randomState = kInitialRandomState ^ Mix(bits);
}

void SeedRandomFromClock() {
  randomState = Mix(randomState ^ static_cast<uint64_t>(PClock().TickCount()));
}

float NextRandom() {
  randomState += kInitialRandomState;
  // 24 bits are exactly representable as a single below 1.
  return static_cast<float>(Mix(randomState) >> 40) * (1.0f / 16777216.0f);
}

void ResetRunningState() {
  RunningState = RunningStateRecord{};
  randomState = kInitialRandomState;
}
