#include "workbench/load_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "workbench/main_commands.h"
#include "files/settings.h"
#include "files/settings_section.h"
#include "platform/platform.h"
#include "files/load_slots.h"

namespace {

std::string LowerExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// A menu caption shows "&" only when doubled.
std::string MenuText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
  return ec ? path : p.lexically_normal().string();
}

}  // namespace

bool IsExistingFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string FileTypeForPath(const std::string& path, const std::string& lastUsed) {
  const std::string ext = LowerExtension(path);
  if (ext == ".lis" || ext == ".out") return "Spice";
  if (ext == ".raw") return "Spice Raw";  // simulator raw files (ngspice -r)
  if (ext == ".csv" || ext == ".txt" || ext == ".mds") return kNativeFileType;
  if (ext == ".dat") return lastUsed == "DADiSP" ? lastUsed : kNativeFileType;
  return lastUsed.empty() ? kNativeFileType : lastUsed;
}

void ReportMissingFile(const std::string& path) {
  PUi().MessageBox("Error: [File not found] Opening file " + path, MsgIcon::Critical, MsgButtons::Ok, "");
}

void LoadFilesInTurn(const std::vector<std::string>& files, int firstSlot, FileTypeRule rule) {
  int slot = firstSlot;
  for (const std::string& file : files) {
    if (!IsExistingFile(file)) {
      ReportMissingFile(file);
      continue;
    }
    if (!LoadSlotAvailable(slot)) break;
    LoadRequest.path = file;
    if (rule == FileTypeRule::FromExtension) LoadRequest.fileType = FileTypeForPath(file, LoadRequest.fileType);
    LinkState = 0;
    AppState.firstLoadWindow = static_cast<uint8_t>(slot);
    RunLoadPipeline("loadfile");
    // The pipeline leaves firstLoadWindow after the windows it filled: the
    // next file goes there.
    if (AppState.firstLoadWindow > slot) NoteRecentFile(file);
    slot = std::max<int>(slot, AppState.firstLoadWindow);
    // A header that ends the program ends the list too.
    if (ExitAfterLoad) break;
  }
}

int FirstFreeSlot() {
  for (int s = 1; s <= kMaxSlots; ++s)
    if (!SlotInUse(s)) return s;
  return 1;
}

void OpenRecentFile(int k) {
  auto& list = AppState.recentFiles;
  if (k < 1 || k > static_cast<int>(list.size())) return;
  const std::string path = list[static_cast<size_t>(k - 1)];
  if (!IsExistingFile(path)) {
    ReportMissingFile(path);
    list.erase(list.begin() + (k - 1));
    WriteSettingsKeys({SettingsKey::RecentFiles}, true);
    PMdi().CommandsChanged();
    return;
  }
  LoadFilesInTurn({path}, FirstFreeSlot(), FileTypeRule::FromExtension);
}

void NoteRecentFile(const std::string& path) {
  const std::string full = AbsolutePath(path);
  auto& list = AppState.recentFiles;
  list.erase(std::remove(list.begin(), list.end(), full), list.end());
  list.insert(list.begin(), full);
  if (list.size() > static_cast<size_t>(kRecentFilesMax)) list.resize(static_cast<size_t>(kRecentFilesMax));
  WriteSettingsKeys({SettingsKey::RecentFiles}, true);
  PMdi().CommandsChanged();
}

std::string RecentFileCaption(int k, const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string folder = slash == std::string::npos ? "" : (slash == 0 ? "/" : path.substr(0, slash));
  std::string caption(1, '&');
  caption += std::to_string(k);
  caption += ' ';
  caption += MenuText(name);
  if (!folder.empty()) caption += "  (" + MenuText(ShortenPath(folder, 40)) + ")";
  return caption;
}
