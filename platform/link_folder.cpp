#include "platform/link_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/link_frames.h"

namespace {
const char* const kClipboardName = "/clipboard";

// Creates `path` as a folder of mode 0700 and checks that it is one of
// this user's that nobody else may enter.
bool PrivateFolder(const std::string& path, std::string& error) {
  // An existing entry is no error yet; the checks below decide whether it will do. Only the last
  // path component is created, so the parent must exist.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "The link folder " + path + " cannot be created: " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // lstat looks at the entry itself, so a symbolic link fails the folder test even when it points
  // to a folder.
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "The link folder " + path + " is not a folder";
    return false;
  }
  if (st.st_uid != getuid()) {
    error = "The link folder " + path + " belongs to another user";
    return false;
  }
  // Wider permissions are tightened, and the folder is refused only if that fails: mode 0755 gives
  // 0755 & 077 = 055, so chmod sets 0700.
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) {
    error = "The link folder " + path + " is open to other users";
    return false;
  }
  return true;
}

// XDG_RUNTIME_DIR when it is set and a folder of this user closed to others.
bool UsableRuntimeFolder(const char* dir) {
  // Covers an unset variable (null), an empty one and a relative path, which would depend on the
  // working directory.
  if (!dir || dir[0] != '/') return false;
  struct stat st {};
  return stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// Accepts lower-case digits only; -1 marks anything else.
int DecodeHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes the "_xx" escapes of a socket name part.
bool Decode(const std::string& part, std::string& out) {
  out.clear();
  for (size_t i = 0; i < part.size(); ++i) {
    if (part[i] != '_') {
      out += part[i];
      continue;
    }
    // An escape needs two characters after the "_", so a name cut short is refused. "a_20b"
    // decodes to "a b", as 2 * 16 + 0 = 32 is the space.
    if (i + 2 >= part.size()) return false;
    int hi = DecodeHex(part[i + 1]), lo = DecodeHex(part[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // An empty part counts as a failure, so a topic always has both its halves.
  return !out.empty();
}
}  // namespace

std::string LinkFolder(std::string& error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string path;
  if (UsableRuntimeFolder(runtime)) {
    path = std::string(runtime) + "/vantorel";
  } else {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // The temporary folder may be shared, so the user id in the name keeps users apart.
    path = base + "/vantorel-" + std::to_string(getuid());
  }
  if (!PrivateFolder(path, error)) return "";
  return path;
}

std::string LinkSocketPath(const std::string& topic, std::string& error) {
  std::string name = LinkSocketName(topic, getuid());
  if (name.empty()) {
    error = "The topic cannot be served: " + topic;
    return "";
  }
  std::string folder = LinkFolder(error);
  if (folder.empty()) return "";
  std::string path = folder + "/" + name;
  // On Linux a socket address holds 108 bytes of path, the closing null included, which leaves
  // 107.
  if (path.size() > 107) {
    error = "The link folder's path is too long for a socket: " + folder;
    return "";
  }
  return path;
}

std::string TopicOfSocketName(const std::string& name, unsigned uid) {
  const std::string prefix = "vantorel-link-" + std::to_string(uid) + "-";
  // The user id is part of the prefix, so sockets of other users are passed over. For user 1000,
  // "vantorel-link-1000-App-My_20plot" gives "App|My plot".
  if (name.compare(0, prefix.size(), prefix) != 0) return "";
  std::string rest = name.substr(prefix.size());
  // The encoded parts hold no "-": the first one separates them.
  size_t dash = rest.find('-');
  if (dash == std::string::npos) return "";
  std::string app, topic;
  if (!Decode(rest.substr(0, dash), app) || !Decode(rest.substr(dash + 1), topic)) return "";
  return app + "|" + topic;
}

bool WriteLinkClipboard(const std::string& link, std::string& error) {
  std::string folder = LinkFolder(error);
  if (folder.empty()) return false;
  std::string path = folder + kClipboardName;
  // Written beside the target and then renamed over it: within one folder rename replaces the file
  // in one step, so a reader finds the old text or the new one, never half of it.
  std::string temp = path + ".new";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "The link clipboard cannot be written: " + std::string(std::strerror(errno));
    return false;
  }
  std::string text = link + "\n";
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // close comes first in the condition so that it runs even after a failed write.
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
    error = "The link clipboard cannot be written: " + std::string(std::strerror(errno));
    unlink(temp.c_str());
    return false;
  }
  return true;
}

bool ReadLinkClipboard(std::string& link, int64_t& writtenMs) {
  std::string error;
  std::string folder = LinkFolder(error);
  if (folder.empty()) return false;
  std::string path = folder + kClipboardName;
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  char buffer[1024];
  // A failed fstat is treated like a failed read, so the file is closed on one path for both. At
  // most 1024 bytes are taken.
  ssize_t n = fstat(fd, &st) == 0 ? read(fd, buffer, sizeof buffer) : -1;
  close(fd);
  if (n <= 0) return false;
  link.assign(buffer, static_cast<size_t>(n));
  while (!link.empty() && (link.back() == '\n' || link.back() == '\r')) link.pop_back();
  // Seconds and nanoseconds are joined to milliseconds: 5 s and 250000000 ns give 5250.
  writtenMs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
  return !link.empty();
}
