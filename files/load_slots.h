// The slots a load may fill, and what the readers ask of the program while
// they read.
#pragma once
#include <functional>

// True when a load may fill `slot`; past slot 12 it says once per load that
// the rest of the file is not loaded and returns false.
bool LoadSlotAvailable(int slot);
extern const char* const kTooManyWindowsText;
// A new load begins: past slot 12 it is said again.
void BeginLoadSlots();

// What a reader asks of the program; unset hooks do nothing.
struct ReaderHooks {
  // Reading starts: the File Operations dialog, when it shows, goes.
  std::function<void()> hideFileDialog;
};
ReaderHooks& ReaderHook();
// Asks for ReaderHook().hideFileDialog.
void HideFileDialogForReading();
