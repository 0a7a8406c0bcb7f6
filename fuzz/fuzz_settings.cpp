// ReadSettings over arbitrary WIN.INI content, then WriteSettings: no
// crash, no hang, and writing keeps every byte outside the section.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/commands.h"
#include "core/globals.h"
#include "files/settings.h"
#include "files/settings_section.h"
#include "platform/testing/scripted_platform.h"
#include "workbench/reset.h"

namespace {

// Made once, removed when the fuzzer exits (held on the heap so that it
// outlives the static destructors the exit handler runs among).
const std::string& Folder() {
  static const std::string* folder = [] {
    // tmpfs where there is one: the settings are fsync'ed at every write.
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    auto* made = new std::string(base + "/vantorel-fuzz-settings-XXXXXX");
    if (!mkdtemp(made->data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return made;
  }();
  return *folder;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Byte offsets of the section in a file: the end of the "[Vantorel]" line
// and the start of the next line that begins with "[" (or the end).
bool SectionBounds(const std::string& s, size_t& headEnd, size_t& tailStart) {
  size_t pos = 0;
  while (pos < s.size()) {
    size_t nl = s.find('\n', pos);
    size_t end = nl == std::string::npos ? s.size() : nl;
    size_t textEnd = nl != std::string::npos && end > pos && s[end - 1] == '\r' ? end - 1 : end;
    if (s.compare(pos, textEnd - pos, "[Vantorel]") == 0 && textEnd - pos == 10) {
      headEnd = nl == std::string::npos ? s.size() : nl + 1;
      size_t p = headEnd;
      while (p < s.size() && s[p] != '[') {
        size_t n2 = s.find('\n', p);
        p = n2 == std::string::npos ? s.size() : n2 + 1;
      }
      tailStart = p;
      return true;
    }
    pos = nl == std::string::npos ? s.size() : nl + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScriptedPlatform* platform = [] {
    auto* p = new ScriptedPlatform();
    p->answerAllQuietly = true;
    p->iniFolder = Folder();
    p->programFolder = "/opt/vantorel";
    return p;
  }();
  ResetGlobals();
  ResetCommands();
  SavedPlacement = MainWindowPlacement{};
  platform->boxes.clear();
  platform->statusHistory.clear();
  const std::string ini = Folder() + "/WIN.INI";
  {
    std::ofstream out(ini, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ReadSettings();
  // The recent-files list comes back as the bytes it was.
  if (ParseRecentFilesFields(RecentFilesFields(AppState.recentFiles), kRecentFilesMax) != AppState.recentFiles)
    std::abort();
  {
    // Rewriting single keys changes nothing outside the section either.
    std::string whole = Slurp(ini);
    AppState.recentFiles.push_back(std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 40)));
    if (!WriteSettingsKeys({SettingsKey::PosSize, SettingsKey::RecentFiles}, true)) std::abort();
    std::string keyed = Slurp(ini);
    size_t a1, b1, a2, b2;
    if (SectionBounds(whole, a1, b1)) {
      if (!SectionBounds(keyed, a2, b2)) std::abort();
      // Up to the section line (which may gain a line end when it was last);
      // searched from inside that line, as a second section may follow at once.
      size_t s1 = whole.rfind("[Vantorel]", a1 - 1), s2 = keyed.rfind("[Vantorel]", a2 - 1);
      if (s1 != s2 || whole.compare(0, s1, keyed, 0, s2) != 0) std::abort();
      if (whole.compare(b1, std::string::npos, keyed, b2, std::string::npos) != 0) std::abort();
    } else if (keyed != whole) {
      std::abort();  // no section: nothing is written
    }
  }
  std::string before = Slurp(ini);
  if (!WriteSettings()) std::abort();
  std::string after = Slurp(ini);
  size_t h1, t1, h2, t2;
  if (!SectionBounds(before, h1, t1) || !SectionBounds(after, h2, t2)) std::abort();
  if (before.compare(0, h1, after, 0, h2) != 0) std::abort();      // everything before the section
  if (before.compare(t1, std::string::npos, after, t2, std::string::npos) != 0) std::abort();  // after it
  return 0;
}
