// A file that is written whole or not at all. The bytes go to a hidden
// temporary file in the target's folder; Commit() flushes them to the disk
// and renames the temporary over the target in one step. Until then the
// file that was at the path stays untouched, so a failed write (disk full,
// no permission, the program killed) never leaves half a file behind.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

class AtomicFile {
 public:
  // Checks the target and creates the temporary. Raises a Fault when the
  // path is empty, names a folder or a device, or its folder cannot be
  // written.
  explicit AtomicFile(const std::string& path);
  // Removes the temporary unless Commit() succeeded.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Appends bytes; a short or failed write raises a Fault (Disk full, ...).
  void Write(const void* data, size_t size);
  void Write(const std::string& text) { Write(text.data(), text.size()); }
  // Flushes to the disk, gives the file the old file's permissions (or the
  // usual ones for a new file) and puts it in place of the target.
  void Commit();

  const std::string& target() const { return target_; }

 private:
  std::string target_;  // where the file ends up (a symbolic link resolved)
  std::string temp_;    // the temporary being written
  int fd_ = -1;
  bool committed_ = false;
};

// Every write of a file written whole goes through this function; tests put
// a short or failing write here to play a full disk. It has the form and
// the return value of write(2).
using FileWriteFunction = std::function<ssize_t(int fd, const void* data, size_t size)>;
extern FileWriteFunction FileWriteHook;

// The temporaries AtomicFile makes are named "." + the target's name +
// ".vttmp-" + six random letters or digits. True for such a name.
bool IsAtomicTemporaryName(const std::string& name);

// Removes what killed writes left in `folder`: files with the temporaries'
// names, regular files of this user only, last changed more than `minAge`
// seconds ago (a write in progress is younger). With earlierForm also the
// names of earlier versions, "." + name + "." + six letters or digits where
// a file of that name is beside it: only for the program's own folders,
// since a user's hidden file can look like that. Returns how many were
// removed; a folder that cannot be read removes none.
int RemoveStaleTemporaries(const std::string& folder, bool earlierForm = false, int minAge = 60);

// Raises the Fault that stands for a failed system call with errno `err`
// on `path`.
[[noreturn]] void RaiseFileFault(int err, const std::string& path);
