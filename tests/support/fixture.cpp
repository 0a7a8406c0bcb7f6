/*
 * Backs the fixture with one lazily made folder per test, a lookup for data files, and a shortcut
 * that fills the global tables as a load would.
 */
#include "support/fixture.h"

#include <unistd.h>

#include <stdexcept>

#include "core/window_data.h"

std::filesystem::path VtTest::TempDir() {
  if (temp_.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantorel-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, hence the mutable local string.
    char* made = mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("cannot create a temporary folder");
    temp_ = made;
  }
  return temp_;
}

std::string VtTest::DataPath(const std::string& name) {
  const char* root = std::getenv("VT_TEST_DATA");
  return std::string(root ? root : VT_TEST_DATA_DIR) + "/" + name;
}


void CommitTestDataSet(int slot) {
  if (slot != AppState.firstLoadWindow) InitWindowRecord(0, slot);
  WindowTable[slot].dataSetName = "set " + std::to_string(slot);
  WorkArray.Redim(2, 1);
  LoadRequest.numSignals = 1;
  MapAllSignals(slot);
  WindowTable[slot].numSamples = 2;
  CommitWindowData(slot);
  // Inclusive count: first window 2 and slot 4 give 3.
  AppState.loadWindowCount = static_cast<uint8_t>(slot - AppState.firstLoadWindow + 1);
}
