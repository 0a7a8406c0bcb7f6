// Fuzzes the header language and the whole data file reader: the input is
// a data file (its first byte picks file type, first slot and link state),
// read through ReadDataFile, and each of its lines is also applied as a
// header line on its own and, where the one pass reads it as a plain row,
// checked against the field-by-field rules. Every question is answered
// with its default.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/fault.h"
#include "core/globals.h"
#include "files/data_reader.h"
#include "files/field_number.h"
#include "files/header_language.h"
#include "files/load_notices.h"
#include "files/value_split.h"
#include "platform/testing/scripted_platform.h"
#include "workbench/reset.h"

namespace {

ScriptedPlatform& FuzzPlatform() {
  static ScriptedPlatform* p = [] {
    auto* s = new ScriptedPlatform();
    s->answerAllQuietly = true;
    // Settings entries ("save") must not write into the working folder.
    std::string dir = (std::filesystem::temp_directory_path() / ("fuzz_reader_ini_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    s->iniFolder = dir;
    s->programFolder = dir;
    return s;
  }();
  return *p;
}

void Fresh(ScriptedPlatform& p) {
  ResetGlobals();
  ResetCommands();
  p.boxes.clear();
  p.statusHistory.clear();
  p.progressHistory.clear();
  p.mdiLog.clear();
  p.plotWindows.clear();
  p.answers.clear();
  p.inputs.clear();
}

const std::string& DataPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("fuzz_reader_" + std::to_string(getpid()) + ".dat")).string();
  return path;
}

// A row that the one pass reads must give what SplitFields and FieldNumber
// give: the field count, each number to the bit, and whether it holds a "0".
void CheckPlainRow(const std::string& row) {
  double numbers[8];
  bool zero = false;
  const int n = PlainRowNumbers(row, numbers, 8, zero);
  if (n < 0) return;
  std::vector<std::string_view> fields;
  if (SplitFields(row, fields) != n || HasDecimalCommas(row) || row[0] == '#' ||
      zero != (row.find('0') != std::string::npos))
    std::abort();
  for (size_t i = 0; i < fields.size() && i < 8; ++i) {
    const double general = FieldNumber(fields[i]);  // never a fault where the one pass read a number
    if (std::memcmp(&general, &numbers[i], sizeof general) != 0 || HoldsNoNumber(fields[i])) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScriptedPlatform& p = FuzzPlatform();
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // The whole reader over the bytes as a file.
  Fresh(p);
  {
    std::FILE* f = std::fopen(DataPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  LoadRequest.fileType = (mode & 1) ? "DADiSP" : "Vantorel";
  LoadRequest.path = DataPath();
  AppState.firstLoadWindow = static_cast<uint8_t>(1 + (mode >> 1) % 12);
  LinkState = (mode & 0x80) ? 3 : 0;
  ReadDataFile();

  // Each line as a header entry of its own.
  Fresh(p);
  LoadRequest.fileType = (mode & 1) ? "DADiSP" : "Vantorel";
  LoadRequest.path = DataPath();
  AppState.firstLoadWindow = 1;
  size_t start = 0;
  int lines = 0;
  while (start < bytes.size() && lines++ < 64) {
    size_t end = bytes.find_first_of("\r\n", start);
    std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? bytes.size() : end + 1;
    CheckPlainRow(line);
    try {
      ApplyHeaderLine(line);
    } catch (const LoadStopped&) {
    } catch (const Fault&) {
    }
  }
  return 0;
}
