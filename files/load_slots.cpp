#include "files/load_slots.h"

#include "core/records.h"
#include "platform/platform.h"
#include "core/hooks.h"

const char* const kTooManyWindowsText =
    "Only 12 windows can be open. The data sets that would go beyond window #12 were not loaded.";

namespace {
bool g_tooManyReported = false;
ReaderHooks g_hooks;
}  // namespace

bool LoadSlotAvailable(int slot) {
  if (slot >= 1 && slot <= kMaxSlots) return true;
  if (!g_tooManyReported) {
    g_tooManyReported = true;
    PUi().MessageBox(kTooManyWindowsText, MsgIcon::Exclamation, MsgButtons::Ok, "");
  }
  return false;
}

void BeginLoadSlots() { g_tooManyReported = false; }

ReaderHooks& ReaderHook() { return g_hooks; }

void HideFileDialogForReading() {
  CallHook(g_hooks.hideFileDialog);
}
