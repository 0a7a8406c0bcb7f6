#include "support/fixture.h"

#include <unistd.h>

#include <stdexcept>

std::filesystem::path VtTest::TempDir() {
  if (temp_.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantorel-test-XXXXXX").string();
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

