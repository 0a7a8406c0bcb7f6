#include "files/data_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/fault.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

void DataFile::Open(const std::string& path) {
  Close();
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (path.empty() || !fs::exists(st)) throw Fault(FaultCode::FileNotFound);
  // Only regular files: a folder, a pipe or a device is no data file and
  // could block the read forever.
  if (!fs::is_regular_file(st)) throw Fault(FaultCode::PathFileAccess);
  // The bytes the file holds when opened, no more: a file that reports
  // no size (as kernel files do) is read as empty and never waited on.
  uintmax_t size = fs::file_size(path, ec);
  if (ec) throw Fault(FaultCode::PathFileAccess);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw Fault(FaultCode::PermissionDenied);
  std::unique_ptr<char[]> bytes;
  const size_t wanted = static_cast<size_t>(size);
  size_t got = 0;
  try {
    bytes.reset(new char[wanted]);
  } catch (...) {
    std::fclose(f);
    throw;
  }
  while (got < wanted) {
    size_t n = std::fread(bytes.get() + got, 1, wanted - got, f);
    if (n == 0) break;
    got += n;
  }
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw Fault(FaultCode::DeviceIo);
  bytes_ = std::move(bytes);
  size_ = got;
  pos_ = 0;
  // Spreadsheet programs may start a UTF-8 text with a byte order mark.
  if (All().substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  bom_ = pos_;
  nextCr_ = Find('\r', pos_);
  nextLf_ = Find('\n', pos_);
  line_ = 0;
  open_ = true;
}

void DataFile::Close() {
  open_ = false;
  bytes_.reset();
  size_ = 0;
  pos_ = 0;
}

bool DataFile::Ended() const {
  if (!open_) return true;
  size_t rest = size_ - pos_;
  return rest == 0 || (rest == 1 && !IsDigit(bytes_[pos_]));
}

std::string_view DataFile::NextLine() {
  if (!open_) throw Fault(FaultCode::BadFileName);
  if (pos_ >= size_) throw Fault(FaultCode::InputPastEnd);
  if (nextCr_ < pos_) nextCr_ = Find('\r', pos_);
  if (nextLf_ < pos_) nextLf_ = Find('\n', pos_);
  size_t end = std::min(nextCr_, nextLf_);
  ++line_;
  std::string_view line;
  if (end == std::string::npos) {
    line = All().substr(pos_);
    pos_ = size_;
  } else {
    line = All().substr(pos_, end - pos_);
    pos_ = end + 1;
    if (bytes_[end] == '\r' && pos_ < size_ && bytes_[pos_] == '\n') ++pos_;
  }
  return line;
}

size_t DataFile::Find(char c, size_t from) const {
  if (from >= size_) return std::string::npos;
  const void* hit = std::memchr(bytes_.get() + from, c, size_ - from);
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - bytes_.get()) : std::string::npos;
}
