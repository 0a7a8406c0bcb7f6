#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/fault.h"

FileWriteFunction FileWriteHook = [](int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
};

void RaiseFileFault(int err, const std::string& path) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: throw Fault(FaultCode::DiskFull);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: throw Fault(FaultCode::PermissionDenied);
    case ENOENT:
    case ENOTDIR: throw Fault(FaultCode::PathNotFound);
    case EIO: throw Fault(FaultCode::DeviceIo);
    case ENAMETOOLONG: throw Fault(FaultCode::BadFileName);
    default:
      throw Fault(FaultCode::PathFileAccess,
                  FaultText(FaultCode::PathFileAccess) + " (" + std::strerror(err) + "): " + path);
  }
}

namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a write to `path` really replaces: a symbolic link is followed,
// so the link stays a link and its target gets the new contents.
std::string ResolveTarget(const std::string& path) {
  struct stat ls {};
  if (lstat(path.c_str(), &ls) != 0 || !S_ISLNK(ls.st_mode)) return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return path;  // dangling: replace the link
  return resolved;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& path) {
  if (path.empty()) throw Fault(FaultCode::BadFileName);
  if (path.back() == '/') throw Fault(FaultCode::PathFileAccess, "'" + path + "' names a folder, not a file");
  target_ = ResolveTarget(path);
  struct stat st {};
  if (stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode))
      throw Fault(FaultCode::PathFileAccess, "'" + path + "' names a folder, not a file");
    if (!S_ISREG(st.st_mode))
      throw Fault(FaultCode::PathFileAccess, "'" + path + "' names a device or special file, not a data file");
  }
  std::string dir = FolderOf(target_);
  std::string pattern = (dir == "/" ? "" : dir) + "/." + NameOf(target_) + ".XXXXXX";
  fd_ = mkstemp(pattern.data());
  if (fd_ < 0) RaiseFileFault(errno, path);
  temp_ = pattern;
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) close(fd_);
  if (!committed_ && !temp_.empty()) unlink(temp_.c_str());
}

void AtomicFile::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    errno = 0;
    ssize_t n = FileWriteHook(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseFileFault(errno == 0 ? EIO : errno, target_);
    }
    if (n == 0) RaiseFileFault(ENOSPC, target_);
    p += n;
    size -= static_cast<size_t>(n);
  }
}

void AtomicFile::Commit() {
  struct stat old {};
  mode_t mode = stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  if (fchmod(fd_, mode) != 0) RaiseFileFault(errno, target_);
  if (fsync(fd_) != 0) RaiseFileFault(errno, target_);
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) RaiseFileFault(errno, target_);
  if (rename(temp_.c_str(), target_.c_str()) != 0) RaiseFileFault(errno, target_);
  committed_ = true;
  // The rename itself reaches the disk with the folder; a file system that
  // cannot sync folders still has the file in place.
  int dirFd = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
}
