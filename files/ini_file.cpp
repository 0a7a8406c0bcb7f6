/*
 * Splits text into lines that keep their own line ends and joins them back byte for byte, so a
 * caller can read a file, change single lines and replace it whole. Failures leave as Faults,
 * except a missing file, which reading reports through its result.
 */
#include "files/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/fault.h"
#include "platform/platform.h"

FileWriteFunction& IniWriteHook = FileWriteHook;


IniText SplitIniLines(const std::string& content) {
  IniText ini;
  bool eolChosen = false;
  size_t pos = 0;
  // Empty content gives no lines, and a final line end adds no empty line: "a\n" is one line.
  while (pos < content.size()) {
    size_t nl = content.find('\n', pos);
    IniLine line;
    if (nl == std::string::npos) {
      line.text = content.substr(pos);
      pos = content.size();
    } else {
      size_t end = nl;
      // For "a\r\n" nl is 2 and end becomes 1, giving "a" and "\r\n"; the test against pos keeps
      // an empty first line from indexing before the string.
      if (end > pos && content[end - 1] == '\r') --end;
      line.text = content.substr(pos, end - pos);
      line.eol = content.substr(end, nl + 1 - end);
      pos = nl + 1;
      if (!eolChosen) {
        ini.eol = line.eol;
        eolChosen = true;
      }
    }
    ini.lines.push_back(std::move(line));
  }
  return ini;
}

std::string JoinIniLines(const IniText& ini) {
  std::string out;
  size_t size = 0;
  for (const auto& l : ini.lines) size += l.text.size() + l.eol.size();
  out.reserve(size);
  for (const auto& l : ini.lines) {
    out += l.text;
    out += l.eol;
  }
  return out;
}

std::string IniFolderPath(const std::string& name) {
  std::string folder = PSystem().IniFolder();
  if (folder.empty()) return "./" + name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  content.clear();
  // Non-blocking open: a FIFO in place of the file must not hang the
  // program; it is refused below as not a regular file.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // A missing folder on the path also gives ENOENT, so it too counts as no file.
    if (errno == ENOENT) return false;
    RaiseFileFault(errno, path);
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw Fault(FaultCode::PathFileAccess);
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first because close may overwrite errno.
      int err = errno;
      close(fd);
      content.clear();
      RaiseFileFault(err, path);
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

void ReplaceFileAtomically(const std::string& path, const std::string& content) {
  AtomicFile file(path);
  file.Write(content);
  // Not reached when Write throws, so the old file stays in place.
  file.Commit();
}
