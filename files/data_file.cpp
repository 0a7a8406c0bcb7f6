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
  file_.reset(std::fopen(path.c_str(), "rb"));
  if (!file_) throw Fault(FaultCode::PermissionDenied);
  length_ = left_ = size;
  open_ = true;
  Fill(3, 0);
  // Views of an empty file still point at storage.
  if (!buf_) buf_.reset(new char[1]);
  // Spreadsheet programs may start a UTF-8 text with a byte order mark.
  if (end_ >= 3 && std::memcmp(buf_.get(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
  bom_ = pos_;
}

void DataFile::Close() {
  open_ = false;
  file_.reset();
  buf_.reset();
  retired_.clear();
  cap_ = end_ = pos_ = 0;
  dropped_ = length_ = left_ = 0;
  cr_ = lf_ = Scan{};
  line_ = 0;
  bom_ = 0;
}

void DataFile::Retire() {
  if (buf_) retired_.push_back(std::move(buf_));
}

bool DataFile::Fill(size_t atLeast, size_t keep) {
  if (!file_ || left_ == 0) return false;
  const size_t carry = end_ - keep;
  const size_t want = static_cast<size_t>(std::min<uintmax_t>(left_, std::max(block_, atLeast)));
  std::unique_ptr<char[]> fresh(new char[carry + want]);
  if (carry) std::memcpy(fresh.get(), buf_.get() + keep, carry);
  size_t got = 0;
  while (got < want) {
    size_t n = std::fread(fresh.get() + carry + got, 1, want - got, file_.get());
    if (n == 0) break;
    got += n;
  }
  if (std::ferror(file_.get())) throw Fault(FaultCode::DeviceIo);
  // A file that got shorter ends where its bytes end.
  left_ = got < want ? 0 : left_ - got;
  // What was searched moves with the bytes: a hit still ahead, or the
  // knowledge that none lies in what was searched; a hit already passed
  // tells nothing of what follows it.
  for (Scan* s : {&cr_, &lf_}) {
    if (s->hit != std::string::npos && s->hit >= pos_) {
      s->hit -= keep;
      s->scanned -= keep;
    } else {
      s->scanned = (s->hit == std::string::npos && s->scanned > pos_ ? s->scanned : pos_) - keep;
      s->hit = std::string::npos;
    }
  }
  Retire();
  buf_ = std::move(fresh);
  cap_ = carry + want;
  end_ = carry + got;
  pos_ -= keep;
  bom_ = bom_ >= keep ? bom_ - keep : 0;
  dropped_ += keep;
  return got > 0;
}

void DataFile::RereadWhole() {
  // Lines were dropped already: the whole file is read again from its
  // start into one buffer.
  std::unique_ptr<char[]> fresh(new char[static_cast<size_t>(length_)]);
  if (std::fseek(file_.get(), 0, SEEK_SET) != 0) throw Fault(FaultCode::DeviceIo);
  size_t got = 0;
  while (got < length_) {
    size_t n = std::fread(fresh.get() + got, 1, static_cast<size_t>(length_) - got, file_.get());
    if (n == 0) break;
    got += n;
  }
  if (std::ferror(file_.get())) throw Fault(FaultCode::DeviceIo);
  const size_t at = static_cast<size_t>(dropped_) + pos_;
  Retire();
  buf_ = std::move(fresh);
  cap_ = static_cast<size_t>(length_);
  end_ = got;
  pos_ = std::min(at, end_);
  bom_ = end_ >= 3 && std::memcmp(buf_.get(), "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  dropped_ = 0;
  left_ = 0;
  cr_ = lf_ = Scan{};
}

std::string_view DataFile::Bytes() {
  if (!open_) return {};
  if (dropped_ > 0)
    RereadWhole();
  else
    while (Fill(static_cast<size_t>(left_), 0)) {
    }
  return std::string_view(buf_.get(), end_).substr(std::min(bom_, end_));
}

std::string_view DataFile::Rest() {
  if (!open_) return {};
  while (Fill(static_cast<size_t>(left_), pos_)) {
  }
  return std::string_view(buf_.get() + pos_, end_ - pos_);
}

bool DataFile::Ended() {
  if (!open_) return true;
  if (end_ - pos_ < 2) Fill(2, pos_);
  const uintmax_t rest = (end_ - pos_) + left_;
  return rest == 0 || (rest == 1 && !IsDigit(buf_[pos_]));
}

size_t DataFile::Next(char c, Scan& s) const {
  if (s.hit != std::string::npos && s.hit >= pos_) return s.hit;
  // A hit below pos_ was consumed: what lies behind it is not known yet.
  size_t from = s.hit == std::string::npos ? std::max(pos_, s.scanned) : pos_;
  s.hit = std::string::npos;
  if (from < end_) {
    const void* hit = std::memchr(buf_.get() + from, c, end_ - from);
    if (hit) s.hit = static_cast<size_t>(static_cast<const char*>(hit) - buf_.get());
  }
  s.scanned = end_;
  return s.hit;
}

std::string_view DataFile::NextLine() {
  if (!open_) throw Fault(FaultCode::BadFileName);
  retired_.clear();  // the line given before is done with
  if (pos_ >= end_ && !Fill(1, pos_)) throw Fault(FaultCode::InputPastEnd);
  size_t end;
  for (;;) {
    end = std::min(Next('\r', cr_), Next('\n', lf_));
    // A line end, with the byte after it held (an LF after a CR), or the
    // end of the file.
    if ((end != std::string::npos && end + 1 < end_) || left_ == 0) break;
    // A long line: the next read takes at least as much again.
    if (!Fill(end_ - pos_, pos_)) break;
  }
  ++line_;
  std::string_view line;
  if (end == std::string::npos) {
    line = std::string_view(buf_.get() + pos_, end_ - pos_);
    pos_ = end_;
  } else {
    line = std::string_view(buf_.get() + pos_, end - pos_);
    pos_ = end + 1;
    if (buf_[end] == '\r' && pos_ < end_ && buf_[pos_] == '\n') ++pos_;
  }
  return line;
}
