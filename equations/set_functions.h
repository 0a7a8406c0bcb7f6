// The Set functions: equations that compute a whole target signal of the
// current window at once from whole signals of (usually other) windows:
// SHIFT, EXTR, INTEG, DERIV, DECIM, INTER, REVE, CORR, FFT, IFFT and SPEC.
//
// An equation with a Set function consists of that function alone; its
// parameters are references (Ww.s), numbers and quoted option texts. The
// evaluation driver hands every checked row to RunSetFunction before it
// would evaluate the row sample by sample:
//
//   SetFunctionRun run;
//   run.pointsRatio = LeadingNumber(numSampTag);  // left by the points pre-check
//   if (!RunSetFunction(rowRpn, signal, run)) {
//     EvaluateSignal(rowRpn, signal, count);      // a point equation
//   }
//   if (run.selectHold) ...                        // EXTR: select the Hold option
//   if (run.spectrum) ...                          // SPEC: keep the first half
//
// The WorkArray must already have the current window's final number of
// points N (samples 1..N) and room for the target signal.
#pragma once
#include <string_view>

// What a Set function needs from the number-of-points selector and what it
// changes there. The runner reads only pointsRatio and only sets the flags,
// so one record can serve a whole evaluation.
struct SetFunctionRun {
  // The numeric value of the ratio the points pre-check left for a
  // transform: the count before it was rounded up to a power of two,
  // divided by that power of two N. It scales the frequency axis.
  double pointsRatio = 1;
  // The length of a SPEC transform longer than the window can hold (the
  // window's N is then its first half); 0 when the transform has N points.
  int transformLength = 0;
  // Set by EXTR: the Hold option of the number-of-points selector is to be
  // selected.
  bool selectHold = false;
  // Set by SPEC: the window keeps only the first half of its points after
  // the evaluation.
  bool spectrum = false;
};

// Runs the Set function of a translated row (RPN text) into WorkArray
// signal `target` of the current window; the transforms also write the X
// signal (samples 0..N). Returns false, with nothing done, when the text
// holds the name of no Set function; true otherwise: the row has been
// computed, or refused with a message box, and is finished either way.
//
// Refusals shown here, which leave the target as it was:
//   "Error: First parameter in Set function must reference a data set 'W'. " + F
//   "Error: Missing required second parameter in Set function " + F
//   "Error: You cannot Extract a signal from the current window"   (also
//     Decimate, Interpolate)
//   "Unknown Set function: " + F
// Faults while computing are raised, not caught: a source longer than the
// current window for INTEG, DERIV and REVE, a zero X span in INTEG, DERIV
// and the transforms, PR or PD with a zero real part, a DECIM or INTER
// factor of 0 ("Division by zero") or below 0 ("Invalid procedure call or
// argument"), a transform length that is no power of two, a value too large
// for a single, and a target the WorkArray does not hold ("Subscript out of
// range"). Samples written before a fault stay written.
//
// Progress goes to EvalProgress as target x N + the number of target
// samples computed so far, so the bar advances with the target signal.
bool RunSetFunction(std::string_view rpn, int target, SetFunctionRun& run);
