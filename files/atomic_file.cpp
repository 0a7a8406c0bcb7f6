/*
 * Replaces a file through a temporary beside it. The constructor follows a symbolic link, refuses
 * existing targets that are not regular files, clears leftovers of killed writes and opens the
 * temporary. Write then feeds bytes through the replaceable hook, and Commit syncs, closes and
 * renames. Commit comes once, after the last Write, because it gives up the descriptor. Failures
 * in writing and committing become Faults through RaiseFileFault, while the clean-up of leftovers
 * silently skips what it cannot remove.
 */
#include "files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <string_view>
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
  // lstat looks at the link itself; stat would follow it and never report one.
  if (lstat(path.c_str(), &ls) != 0 || !S_ISLNK(ls.st_mode)) return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return path;  // dangling: replace the link
  return resolved;
}

constexpr std::string_view kTempMark = ".vttmp-";
constexpr size_t kRandomChars = 6;

bool IsRandomTail(std::string_view s) {
  if (s.size() != kRandomChars) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// The earlier form ".NAME.XXXXXX": only with NAME beside it, so that the
// user's own hidden files are never taken for one.
bool IsEarlierTemporary(const std::string& folder, const std::string& name) {
  if (name.size() < 1 + 1 + 1 + kRandomChars || name[0] != '.') return false;
  // For ".run.csv.a1B2c3" (15 characters) dot is 8, so the name looked for in the folder is
  // "run.csv".
  size_t dot = name.size() - kRandomChars - 1;
  if (name[dot] != '.' || !IsRandomTail(std::string_view(name).substr(dot + 1))) return false;
  std::string target = folder + "/" + name.substr(1, dot - 1);
  struct stat st {};
  return lstat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

mode_t NewFileMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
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
  // A failing stat is no error here: the target may simply not exist yet.
  if (stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode))
      throw Fault(FaultCode::PathFileAccess, "'" + path + "' names a folder, not a file");
    if (!S_ISREG(st.st_mode))
      throw Fault(FaultCode::PathFileAccess, "'" + path + "' names a device or special file, not a data file");
  }
  std::string dir = FolderOf(target_);
  RemoveStaleTemporaries(dir);
  // "/data/run.csv" gives "/data/.run.csv.vttmp-XXXXXX", whose X's mkstemp fills in. Sharing the
  // target's folder keeps the later rename within one file system.
  std::string pattern = (dir == "/" ? "" : dir) + "/." + NameOf(target_) + std::string(kTempMark) + "XXXXXX";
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
    // Cleared so that a hook failing without setting errno is reported as EIO, not as some older
    // error.
    errno = 0;
    ssize_t n = FileWriteHook(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseFileFault(errno == 0 ? EIO : errno, target_);
    }
    // Without this, a write that takes nothing would loop forever.
    if (n == 0) RaiseFileFault(ENOSPC, target_);
    // After a short write the loop goes on with the remainder: 4 of 10 bytes taken leaves 6,
    // starting at p + 4.
    p += n;
    size -= static_cast<size_t>(n);
  }
}

void AtomicFile::Commit() {
  struct stat old {};
  // mkstemp creates the file for its owner alone, so the mode has to be set before the rename
  // shows it to others.
  mode_t mode = stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  if (fchmod(fd_, mode) != 0) RaiseFileFault(errno, target_);
  // The contents must be on the disk before the rename, or a crash could leave the new name on
  // incomplete data.
  if (fsync(fd_) != 0) RaiseFileFault(errno, target_);
  int fd = fd_;
  // Cleared before close, so that the destructor never closes the same number again, even when
  // close fails.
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

bool IsAtomicTemporaryName(const std::string& name) {
  if (name.size() < 1 + 1 + kTempMark.size() + kRandomChars || name[0] != '.') return false;
  // For ".a.vttmp-Ab12Cd" (15 characters, the shortest accepted) mark is 2. Counting from the end
  // lets the target's name itself contain the mark.
  size_t mark = name.size() - kRandomChars - kTempMark.size();
  return std::string_view(name).substr(mark, kTempMark.size()) == kTempMark &&
         IsRandomTail(std::string_view(name).substr(mark + kTempMark.size()));
}

int RemoveStaleTemporaries(const std::string& folder, bool earlierForm, int minAge) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  const time_t now = time(nullptr);
  const uid_t me = geteuid();
  const std::string base = folder == "/" ? "" : folder;
  int removed = 0;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name.empty() || name[0] != '.') continue;
    if (!IsAtomicTemporaryName(name) && !(earlierForm && IsEarlierTemporary(base, name))) continue;
    std::string path = base + "/" + name;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me) continue;
    // A file exactly minAge seconds old stays, as does one dated in the future, where the
    // difference is negative.
    if (now - st.st_mtime <= minAge) continue;
    if (unlink(path.c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}
