// The start state of the whole program. Each layer resets its own state
// (ResetModel, ResetDrawing, ...); these reset them all, in order, and
// hand the lower layers the callbacks through which they ask for what
// happens above them.
#pragma once

// Every layer's state back to its start value: the records, the drawing
// state and the pictures shown, the zoom history, the links and the work
// guard. Every test fixture and every start of the program calls it.
void ResetGlobals();
// The drawing state with what shows it: the pictures' views, the figures
// of active mode, the zoom history and the wheel's aim.
void ResetDrawingAndViews();
// Hands the engines the callbacks of the behaviour layer (ResetGlobals
// does it too).
void InstallBehaviour();
