// State that outlives one sample of an evaluation: the accumulators of the
// running functions (one of each kind for the whole program, shared by all
// uses in an equation), the progress clock and the random generator.
#pragma once
#include <array>
#include <cstdint>

#include "core/records.h"

constexpr int kMaxAverageLength = 255;  // longest RAVG window

struct RunningStateRecord {
  Flag pointsRuleStarted = 0;  // number-of-points pre-check of the evaluation driver
  int32_t lastProgressTick = 0;  // ms, time of the last progress update
  double runningSum = 0;         // RSUM
  float previousValue = 0;       // RDIF: its last argument
  std::array<double, kMaxAverageLength + 1> averageBuffer{};  // RAVG, cells 1..n
};

extern RunningStateRecord RunningState;

// The uniform generator of GRND. A positive seed fixes the whole sequence;
// otherwise it is seeded from the clock (and its own state, so two seedings
// in the same millisecond still differ). The state lasts between
// evaluations.
void SeedRandom(double seed);
void SeedRandomFromClock();
float NextRandom();  // in [0, 1)

// Puts the running state and the generator back to their start values.
void ResetRunningState();
