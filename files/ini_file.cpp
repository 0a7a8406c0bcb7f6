#include "files/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/fault.h"
#include "platform/platform.h"

IniWriteFunction IniWriteHook = [](int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
};

namespace {

Fault FaultFromErrno(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Fault(FaultCode::DiskFull);
    case EACCES:
    case EPERM:
    case EROFS: return Fault(FaultCode::PermissionDenied);
    case ENOENT:
    case ENOTDIR: return Fault(FaultCode::PathNotFound);
    case EISDIR: return Fault(FaultCode::PathFileAccess);
    default: return Fault(FaultCode::DeviceIo);
  }
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a path really names: a symbolic link is followed so that
// replacing the file does not replace the link (a WIN.INI kept elsewhere
// and linked in stays linked).
std::string ResolvedTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char real[PATH_MAX];
  if (realpath(path.c_str(), real) == nullptr) return path;  // a dangling link is replaced
  return real;
}

void WriteAll(int fd, const std::string& content) {
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    errno = 0;
    ssize_t n = IniWriteHook(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw FaultFromErrno(n == 0 || errno == 0 ? ENOSPC : errno);
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename has happened; a folder that cannot be synced (some file
  // systems refuse) leaves the new file in place, so this is not a failure.
  (void)fsync(fd);
  close(fd);
}

}  // namespace

IniText SplitIniLines(const std::string& content) {
  IniText ini;
  bool eolChosen = false;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t nl = content.find('\n', pos);
    IniLine line;
    if (nl == std::string::npos) {
      line.text = content.substr(pos);
      pos = content.size();
    } else {
      size_t end = nl;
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
    if (errno == ENOENT) return false;
    throw FaultFromErrno(errno);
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
      int err = errno;
      close(fd);
      content.clear();
      throw FaultFromErrno(err);
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

void ReplaceFileAtomically(const std::string& path, const std::string& content) {
  std::string target = ResolvedTarget(path);
  std::string folder = FolderOf(target);
  // A unique name per writer: two programs saving at once each rename a
  // whole file of their own.
  std::string temp = folder + "/WIN.TMP-XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) throw FaultFromErrno(errno);
  try {
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
      mode = st.st_mode & 07777;
    } else {
      mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) throw FaultFromErrno(errno);
    WriteAll(fd, content);
    if (fsync(fd) != 0) throw FaultFromErrno(errno);
    int closed = close(fd);
    fd = -1;
    if (closed != 0) throw FaultFromErrno(errno);
    if (rename(temp.c_str(), target.c_str()) != 0) throw FaultFromErrno(errno);
  } catch (...) {
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    throw;
  }
  SyncFolder(folder);
}
