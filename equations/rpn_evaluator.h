// The point evaluator: the value of a translated equation (an RPN text) at
// one sample of the current window, the references to other windows'
// signals, and the progress display of an evaluation.
//
// The evaluation driver computes a signal with EvaluateSignal, which cuts
// the RPN text once and runs it for samples 1..N:
//
//   long count = 0;                        // progress over all signals
//   EvaluateSignal(rowRpn, signal, count); // WorkArray column `signal`, 1..N
//
// Arithmetic faults (division by zero, overflow, logarithm of zero, ...)
// raise Fault with the system's text; the driver's error handler reports
// them. Messages the evaluator shows (an unknown token, RAVG with one
// argument, a stack underflow) appear once per signal evaluation, not at
// every sample; the evaluation goes on after them.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/records.h"

// Evaluates `rpn` for samples 1..numSamples of the current window, in
// order, storing each value as a single into WorkArray column `signal`.
// Before each sample the running count grows by one and goes to
// EvalProgress. Raises Fault on an arithmetic fault (the samples computed
// before it stay written), on a value too large for a single, and when
// WorkArray has no room for the signal or its samples.
void EvaluateSignal(std::string_view rpn, int signal, long& progressCount);

// The value of `rpn` at sample p (1-based) of the current window: the top of
// the stack at the end, 0 when it is empty. Calls for one signal must run
// from sample 1 upwards (the running functions and GRND reset at sample 1).
// The program compiled for the last text is kept, so calling this per
// sample costs little, and a message is shown once from sample 1 on.
double EvaluateRpn(std::string_view rpn, int16_t p);

// The value of a reference token (W, window digits, point, signal
// character) at sample p: the current window reads WorkArray; another
// window reads its stored samples and gives 0 beyond its sample count; a
// window number outside 1..12, or a signal or sample the matrix does not
// hold, gives 0.
float ReferenceValue(std::string_view token, int16_t p);

// Window and signal of a reference token. The window is 0 unless the text
// between W and the point reads as a whole number 1..12; the signal is the
// digit after the point (0 for a non-digit or none).
void ParseReference(std::string_view token, int& window, int& signal);
// ReferenceValue for a parsed window and signal.
float ReferenceSample(int window, int signal, int p);

// Shows the progress of an evaluation, at most every 300 ms: count out of
// numSamples x (numSignals + 1) of the current window.
void EvalProgress(long count);

// The record of the current window (the template when no window is current).
const PlotWindow& CurrentWindowRecord();
