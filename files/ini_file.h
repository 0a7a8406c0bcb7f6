// WIN.INI as a text file: its lines with their own line ends, reading it
// whole, and replacing a file so that at every moment it is either the old
// file or the new one, complete (write under another name, flush, fsync,
// rename over the old name, fsync the folder).
#pragma once
#include <sys/types.h>

#include <functional>

#include "files/atomic_file.h"
#include <string>
#include <vector>

// One line of a text file: its text without the line end, and the line end
// it had ("\n", "\r\n", or "" for a last line without one), so that lines
// that are only copied come out byte for byte.
struct IniLine {
  std::string text;
  std::string eol;
};

struct IniText {
  std::vector<IniLine> lines;
  std::string eol = "\n";  // line end for new lines: the file's first one
};

IniText SplitIniLines(const std::string& content);
std::string JoinIniLines(const IniText& ini);

// Full path of a file in the WIN.INI folder (PSystem().IniFolder()).
std::string IniFolderPath(const std::string& name);

// Reads a whole regular file. Returns false when the file does not exist;
// raises a Fault when it exists but cannot be read (not a regular file, no
// permission, I/O error).
bool ReadWholeFile(const std::string& path, std::string& content);

// Replaces (or creates) the file at path with content, atomically. A
// symbolic link is followed, so the file it points to is replaced and the
// link stays. The old file's permission bits are kept. On any failure the
// temporary file is removed, the old file is left as it was, and a Fault
// names the failure ("Disk full", "Permission denied", ...).
void ReplaceFileAtomically(const std::string& path, const std::string& content);

// The write hook of files written whole (files/atomic_file.h), under the
// name the settings tests know it by.
using IniWriteFunction = FileWriteFunction;
extern FileWriteFunction& IniWriteHook;
