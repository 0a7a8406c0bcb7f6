// The "[Vantorel]" section of WIN.INI: the program's settings, read at
// start-up and by Restore Settings, written by Save Settings and the
// Options dialog. WIN.INI lives in PSystem().IniFolder(); every rewrite of
// it is atomic, so a crash or a full disk never leaves a damaged file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The version of the settings layout this program writes and expects.
extern const char* const kSettingsVersion;  // "2.1"

// What of the settings only the main window can apply: its position and
// size, the pressed mode button and the status label's font (the plots'
// font). ReadSettings fills it and then calls PMdi().CommandsChanged(); the
// main window applies it at start-up and after Restore Settings, and stores
// its current values here before WriteSettings runs.
struct MainWindowPlacement {
  // POS_SIZE fields 1..4, twips. positionRead: the last ReadSettings met a
  // POS_SIZE line, so the window goes to its normal state at these values.
  int32_t top = 0;
  int32_t left = 0;
  int32_t height = 6800;
  int32_t width = 7700;
  bool positionRead = false;
  // DISPLAY field 1: -1 presses the Draw mode button (tbcModeDraw), any
  // other value the View mode button (tbcModeView).
  bool drawModePressed = true;
  // COLOR_FONT fields 3 and 4: font of lblStatus, size in points (> 0).
  std::string fontName = "Arial";
  float fontSize = 10;
};
extern MainWindowPlacement SavedPlacement;

// Reads the section into the records (creating a default section when there
// is none). May end the program when the user declines to replace a section
// of another version.
void ReadSettings();
// What reading the settings asks of the program; unset hooks do nothing.
struct SettingsHooks {
  std::function<void()> shutDown;  // the user declined a section of another version
};
SettingsHooks& SettingsHook();
// Rewrites the section's lines with the current values; false (after the
// WIN.INI error message) when the file could not be written, WIN.INI then
// being left as it was.
bool WriteSettings();
// Rewrites only the lines of these keys (atomically, every other line of
// WIN.INI as it was). A key the section lacks is added at the end of the
// section only when addMissing. Without a file or a section nothing is
// written. False after the WIN.INI error message.
enum class SettingsKey;
bool WriteSettingsKeys(const std::vector<SettingsKey>& keys, bool addMissing);
// The main window's place (POS_SIZE, from SavedPlacement): kept at the end
// of a session and after a first-start placement.
bool WriteMainWindowPosition();
// Removes the section from WIN.INI; false after the error message.
bool RemoveSettingsSection();
// Appends a default section to WIN.INI (creating the file when missing);
// false after the error message.
bool AppendDefaultSettings();

// The default settings into the records, without touching any file: the
// state of a first start (tests begin from it).
void ApplyDefaultSettings();

// File, Save Settings: window 1's settings become the template when it is
// in use, then the settings are written.
void SaveSettingsCommand();
// File, Restore Settings (hidden): the settings are read again while
// busyCode is 66, and busyCode is back to 0 at the end.
void RestoreSettingsCommand();
