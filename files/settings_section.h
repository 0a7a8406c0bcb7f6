// What the settings reader and writer share: the section line, the keys in
// the order a new section lists them, the default section, the texts that
// remove or add a section, and the WIN.INI error report.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/fault.h"

extern const char* const kSectionLine;  // "[Vantorel]"

enum class SettingsKey {
  None,
  VersionId,
  FileId,
  Filters,
  EditBuild,
  DispOptn,
  InterAct,
  ColorFont,
  Type,
  Display,
  PosSize,
  PrintSet,
  Symbols,
  Equations,
  RecentFiles,  // newer than the layout 2.1: older sections lack it
  FollowNew,    // newer too: Display, Follow Files of New Windows
};

// The key a line of the section begins with (exact case, at the very start
// of the line); EQUATIONS is matched together with its "=".
SettingsKey KeyOfLine(std::string_view text);
// The key's text as written before its "=" ("DISP_OPTN").
std::string KeyName(SettingsKey key);

// A section line begins with "[" (it ends the section before it).
inline bool IsSectionStart(std::string_view text) { return !text.empty() && text[0] == '['; }

// Defaults that fit a Linux desktop: Edit opens the file in the desktop's
// own program for it, Build runs a Python script (which writes a data file
// to load), and a file of no stated type is read as the native format.
extern const char* const kDefaultEditCommand;   // "xdg-open"
extern const char* const kDefaultBuildCommand;  // "python3"
extern const char* const kNativeFileType;       // "Vantorel"
// Commands stored by the Windows program (NOTEPAD.EXE, QBasic.exe) cannot
// run here: they become the defaults above. Any other command is kept.
struct AppOptionsRecord;
void ReplaceWindowsCommands(AppOptionsRecord& options);

// The lines of a default section after "[Vantorel]", as a new section lists
// them (no empty lines).
std::vector<std::string> DefaultSettingsLines();

// The file without any "[Vantorel]" section: each such line and the lines
// after it up to the next line that begins with "[" are left out; every
// other byte is kept.
std::string WithoutSettingsSection(const std::string& content);
// The file with a default section appended: an empty line, the section,
// the default lines and an empty line. A last line without a line end gets
// one first.
std::string WithDefaultSettings(const std::string& content);

// Which operation met a WIN.INI failure; it names the step in the message.
enum class IniStep { Reading, Writing };
// "Error [" + the failure's text + "] during Reading of WIN.INI file." (or
// "during Writing"), exclamation icon.
void ReportIniError(const std::string& failure, IniStep step);

// The recent-files line's entries: each followed by ";", with "%", ";" and
// line breaks written as %25, %3B, %0D, %0A, so every path comes back as the
// bytes it was.
std::string RecentFilesFields(const std::vector<std::string>& paths);
std::vector<std::string> ParseRecentFilesFields(std::string_view text, size_t most);

// A text written into a settings line stays on that line: line breaks in it
// become blanks, so no value can add lines or sections to WIN.INI.
std::string OneLine(std::string_view text);

// Hourglass while a settings procedure runs; nested ones keep it on until
// the outermost ends.
class SettingsBusy {
 public:
  SettingsBusy();
  ~SettingsBusy();
  SettingsBusy(const SettingsBusy&) = delete;
  SettingsBusy& operator=(const SettingsBusy&) = delete;
};
