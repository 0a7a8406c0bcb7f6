// Operating-system services: where files live, the clipboard, starting
// another program and sending it keystrokes.
#pragma once
#include <string>
#include <vector>

class System {
 public:
  virtual ~System() = default;
  // Folder of WIN.INI: $windir when set, else the per-user configuration
  // folder (created when missing). No trailing separator.
  virtual std::string IniFolder() = 0;
  // Folder for files the program keeps "in its own directory": the program's
  // folder when writable, else the per-user data folder.
  virtual std::string ProgramFolder() = 0;
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // Starts program with its arguments, each passed as it stands (no shell).
  // Returns false when it could not be started; `error` then says why.
  virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args,
                            std::string& error) = 0;
  // Sends keystrokes to the focused window where the platform can; false when
  // it cannot (the caller reports that they were skipped).
  virtual bool SendKeys(const std::string& keys) = 0;
};
