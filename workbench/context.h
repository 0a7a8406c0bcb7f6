// The working context: the current window's record, scale and legend in
// the drawing state and its samples in the WorkArray.
#pragma once

void SwitchContext();
// The steps of SwitchContext without its status texts and pointer: a paint
// of another window puts the working context back with it.
void RestoreContext();
void FocusActiveWindow();
// Before a command works on samples: the window that has the focus is the
// working context, its samples in the WorkArray. A window chosen elsewhere
// (the Signal Panel's list, a paint) leaves CurrentWindow on it without its
// samples; such a command would otherwise mix one window's record with
// another's samples.
void UseFocusedWindow();
