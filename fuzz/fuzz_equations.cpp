// Translates arbitrary text as an equation and evaluates what translates
// over a small window, also through the Set-function runner; inputs whose
// first byte is odd are also run as raw RPN text. No crash, no hang, no sanitizer finding; faults are expected.
// Every program also runs unoptimized: values, faults and messages must be
// the same as with folding and fusing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/fault.h"
#include "core/globals.h"
#include "equations/rpn_evaluator.h"
#include "equations/running_state.h"
#include "equations/set_functions.h"
#include "equations/token_program.h"
#include "equations/translator.h"
#include "platform/testing/scripted_platform.h"
#include "workbench/reset.h"

namespace {
ScriptedPlatform& FuzzPlatform() {
  static ScriptedPlatform* p = [] {
    auto* s = new ScriptedPlatform();
    s->answerAllQuietly = true;
    s->tickStep = 120;  // progress is due every few samples
    return s;
  }();
  return *p;
}

void SetUpWindows() {
  ResetGlobals();
  ResetRunningState();
  for (int slot : {1, 2}) {
    WindowTable[slot].dataSetName = "fuzz";
    WindowTable[slot].numSamples = slot == 1 ? 8 : 5;
    WindowTable[slot].numSignals = 2;
    SlotSamples[slot].Redim(WindowTable[slot].numSamples, 2);
    for (int s = 0; s <= 2; ++s)
      for (int j = 1; j <= SlotSamples[slot].samples; ++j)
        SlotSamples[slot].at(j, s) = static_cast<float>(j * (s + 1)) * (slot == 1 ? 0.5f : -1.5f);
  }
  CurrentWindow = 1;
  WorkArray = SlotSamples[1];
}

// Samples 1..8 of a program: the values, then the fault text, then the
// messages shown, all in one text.
std::string Trace(TokenProgram program, ScriptedPlatform& platform) {
  ResetRunningState();
  platform.now = 0;
  platform.boxes.clear();
  std::string trace;
  try {
    for (int p = 1; p <= 8; ++p) {
      double v = RunTokenProgram(program, p);
      trace.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
  } catch (const Fault& f) {
    trace += "|" + f.text();
  }
  for (const auto& box : platform.boxes) trace += "|" + box.text;
  return trace;
}

void CompareWithPlain(const std::string& rpn, ScriptedPlatform& platform) {
  if (Trace(CompileRpn(rpn), platform) != Trace(CompileRpnPlain(rpn), platform)) __builtin_trap();
}

void Evaluate(const std::string& rpn) {
  long count = 0;
  for (int signal : {1, 2}) {
    try {
      EvaluateSignal(rpn, signal, count);
    } catch (const Fault&) {
    }
  }
}
// Every target of window 1 (8 samples, a transform length); the runner
// either handles the text or leaves it alone.
void RunSet(const std::string& rpn) {
  SetFunctionRun run;
  run.pointsRatio = 0.625;  // 5 of 8 points
  for (int signal : {0, 1, 2}) {
    try {
      RunSetFunction(rpn, signal, run);
    } catch (const Fault&) {
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScriptedPlatform& platform = FuzzPlatform();
  platform.boxes.clear();
  platform.progressHistory.clear();
  platform.statusHistory.clear();
  SetUpWindows();
  std::string text(reinterpret_cast<const char*>(data), size);

  std::string rpn;
  if (TranslateEquation(text, rpn) == 0) {
    Evaluate(rpn);
    CompareWithPlain(rpn, platform);
    RunSet(rpn);
  }
  if (size > 0 && (data[0] & 1)) {
    Evaluate(text);
    CompareWithPlain(text, platform);
    RunSet(text);
    try {
      for (int16_t p = 1; p <= 3; ++p) EvaluateRpn(text, p);
    } catch (const Fault&) {
    }
  }
  return 0;
}
