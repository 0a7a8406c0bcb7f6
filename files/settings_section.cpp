/*
 * Builds and takes apart the text of the settings section; writing the result to WIN.INI is left
 * to the callers. KeyOfLine tells which setting a line holds, and DefaultSettingsLines gives the
 * built-in values in the same line form, so ReadSettings applies defaults and stored lines by one
 * path. To replace a section, WithoutSettingsSection has to run before WithDefaultSettings, which
 * only appends.
 */
#include "files/settings_section.h"

#include <array>
#include <cctype>
#include <utility>

#include "core/records.h"
#include "files/ini_file.h"
#include "platform/platform.h"

const char* const kSectionLine = "[Vantorel]";
const char* const kDefaultEditCommand = "xdg-open";
const char* const kDefaultBuildCommand = "python3";
const char* const kNativeFileType = "Vantorel";

namespace {

// In the order in which a new section lists them. No key is the beginning
// of another, so the first match is the only one.
constexpr std::array<std::pair<SettingsKey, std::string_view>, 15> kKeys{{
    {SettingsKey::VersionId, "VERSION_ID"},
    {SettingsKey::FileId, "FILE_ID"},
    {SettingsKey::Filters, "FILTERS"},
    {SettingsKey::EditBuild, "EDIT_BUILD"},
    {SettingsKey::DispOptn, "DISP_OPTN"},
    {SettingsKey::InterAct, "INTER_ACT"},
    {SettingsKey::ColorFont, "COLOR_FONT"},
    {SettingsKey::Type, "TYPE"},
    {SettingsKey::Display, "DISPLAY"},
    {SettingsKey::PosSize, "POS_SIZE"},
    {SettingsKey::PrintSet, "PRINT_SET"},
    {SettingsKey::Symbols, "SYMBOLS"},
    {SettingsKey::Equations, "EQUATIONS="},
    {SettingsKey::RecentFiles, "RECENT_FILES"},
    {SettingsKey::FollowNew, "FOLLOW_NEW"},
}};

// Number of SettingsBusy objects alive at the moment.
int busyDepth = 0;

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

// Only the start of the line is compared, with case, so a leading blank gives None. The table's
// EQUATIONS entry includes its "=", which is why ApplyEquations can cut exactly 10 characters.
SettingsKey KeyOfLine(std::string_view text) {
  for (const auto& [key, name] : kKeys)
    if (text.substr(0, name.size()) == name) return key;
  return SettingsKey::None;
}

std::string KeyName(SettingsKey key) {
  for (const auto& [k, name] : kKeys)
    if (k == key) return std::string(k == SettingsKey::Equations ? name.substr(0, 9) : name);
  return "";
}

// These lines are parsed like stored ones, so their form matters. VERSION_ID must equal
// kSettingsVersion, or ApplySection would ask about the version and stop before the other
// defaults. ApplySymbols needs a comma after each of its 18 numbers, and ApplyEquations drops a
// text without its closing ";".
std::vector<std::string> DefaultSettingsLines() {
  return {
      "VERSION_ID=2.1",
      "FILE_ID=" + OneLine(PSystem().ProgramFolder()) + ",",
      "FILTERS=*.txt,*.csv,*.mds,*.py,*.txt,*.csv",
      std::string("EDIT_BUILD=") + kDefaultEditCommand + ",," + kDefaultBuildCommand + ",," + kNativeFileType,
      "DISP_OPTN=10,10,12,4,1,-1,3,-1,-1",
      "INTER_ACT=1,13,1,-1,-1",
      "COLOR_FONT=12632256,16777215,Arial,10",
      "TYPE=1,2,0,0",
      "DISPLAY=-1,3,-1,-1",
      "POS_SIZE=0,0,6800,7700,0,7700",
      "PRINT_SET=4,6,1,1,-1,3,1,.25,.4",
      "SYMBOLS=1,0,255,2,0,16711680,3,1,32768,4,2,16711935,5,3,33023,6,4,4210816,",
      "EQUATIONS=i/40;sin(2*pi*5*x)+sin(2*pi*8*x);FFT(w1.1,\"r\");IFFT(w2.1,w2.2);"
      "Spec(w1.1,\"mag\");(i-31/2)/40;sinc(2*pi*6*x)*gham(0);corr(w1.1,w2.1);"
      "2*Gsqr(30)-1;Gtri(30,1);",
  };
}

void ReplaceWindowsCommands(AppOptionsRecord& o) {
  // The whole command must match: "notepad.exe" is replaced, but one with a path or arguments
  // stays.
  if (EqualNoCase(o.editCommand, "NOTEPAD.EXE")) o.editCommand = kDefaultEditCommand;
  if (EqualNoCase(o.buildCommand, "QBasic.exe")) o.buildCommand = kDefaultBuildCommand;
}

std::string WithoutSettingsSection(const std::string& content) {
  IniText ini = SplitIniLines(content);
  IniText kept;
  kept.eol = ini.eol;
  bool skipping = false;
  for (auto& line : ini.lines) {
    // The section's own heading is tested before IsSectionStart, so that it starts the skipping
    // rather than ending it.
    if (line.text == kSectionLine)
      skipping = true;
    else if (IsSectionStart(line.text))
      skipping = false;
    if (!skipping) kept.lines.push_back(std::move(line));
  }
  return JoinIniLines(kept);
}

std::string WithDefaultSettings(const std::string& content) {
  IniText ini = SplitIniLines(content);
  const std::string& eol = ini.eol;
  std::string out = content;
  // A last line without a line end gets one first, or the next line end would only close it and
  // leave no blank line before the heading.
  if (!out.empty() && out.back() != '\n') out += eol;
  out += eol;
  out += kSectionLine;
  out += eol;
  for (const auto& line : DefaultSettingsLines()) {
    out += line;
    out += eol;
  }
  out += eol;
  return out;
}

void ReportIniError(const std::string& failure, IniStep step) {
  const char* during = step == IniStep::Reading ? "Reading" : "Writing";
  PUi().MessageBox("Error [" + failure + "] during " + during + " of WIN.INI file.",
                   MsgIcon::Exclamation, MsgButtons::Ok, "");
}

std::string RecentFilesFields(const std::vector<std::string>& paths) {
  std::string s;
  for (const auto& p : paths) {
    for (char c : p) {
      // "%" is escaped along with the separator and line breaks, so that decoding is unambiguous:
      // "a;b%" becomes "a%3Bb%25;".
      switch (c) {
        case '%': s += "%25"; break;
        case ';': s += "%3B"; break;
        case '\r': s += "%0D"; break;
        case '\n': s += "%0A"; break;
        default: s += c;
      }
    }
    s += ';';
  }
  return s;
}

std::vector<std::string> ParseRecentFilesFields(std::string_view text, size_t most) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<std::string> out;
  std::string entry;
  for (size_t i = 0; i < text.size() && out.size() < most; ++i) {
    char c = text[i];
    if (c == ';') {
      if (!entry.empty()) out.push_back(entry);
      entry.clear();
    } else if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      // "%3B" gives 3 * 16 + 11 = 59, a ";" that joins the entry without ending it. A "%" without
      // two hex digits after it is kept as it stands.
      entry += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      entry += c;
    }
  }
  return out;  // a last entry without its ";" was cut off: it is dropped
}

std::string OneLine(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

SettingsBusy::SettingsBusy() {
  // Nested objects only raise the count, so the pointer stays busy until the outermost one ends.
  if (busyDepth++ == 0) PUi().SetBusyPointer(true);
}

SettingsBusy::~SettingsBusy() {
  if (--busyDepth == 0) PUi().SetBusyPointer(false);
}
