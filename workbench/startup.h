// Start-up, the main window's minimum size, and shutdown.
#pragma once
#include <string>

#include <functional>
#include <vector>

struct CommandLine {
  std::string ddeTopic = "0";   // the name in single quotes, "0" without one
  std::string caption = "Vantorel";
  bool loadFile = false;        // the command line holds a "."
  std::string path;             // the whole command line when loadFile
  std::vector<std::string> files;  // what is loaded in turn: the path, or the words
};

// A name in single quotes anywhere becomes the DDE topic and the caption;
// an opening quote without its closing one takes the rest of the line.
// A "." anywhere makes the whole line the path of a file to load.
CommandLine ParseCommandLine(const std::string& text);

// The program's arguments as the bytes they are (no text encoding on the
// way). Joined by blanks they are the command line above. When that line
// holds a "." but names no file while at least one of several words does,
// each word is a file of its own, loaded in turn (the words of a quoted
// topic aside); a word that names no file is still listed, to be reported.
using FileExists = std::function<bool(const std::string&)>;
CommandLine ParseCommandWords(const std::vector<std::string>& words, const FileExists& exists);

// Start-up while the splash is shown: the work array, the setup status,
// the settings, the window commands disabled.
void StartUpLoadMainWindow();
// Start-up once the main window is shown: caption and topic from the
// command line, then the file it names is loaded, or the program says it is
// ready.
void StartUpCommandLine(const std::vector<std::string>& words);
// The same for a command line that is one text.
void StartUpCommandLine(const std::string& commandLine);
extern const char* const kReadyText;

// Minimum size of the main window, in twips.
struct MainWindowSize {
  int outerWidth = 0;
  int outerHeight = 0;
  bool beep = false;          // a correction was needed
  bool placeStatusPanel = false;
  int statusPanelHeight = 0;  // twips, when placeStatusPanel
};
MainWindowSize CheckMainWindowSize(int innerWidth, int innerHeight, int outerWidth,
                                   int outerHeight, bool toolBarShown, double statusFontPoints);

// Releases pens, metafiles and forms and ends the program at once.
void ShutDown();
