// A data file held in memory while a reader reads it: regular files only,
// lines end at CR, CR LF or LF alone; a binary block is read as
// little-endian singles. Failures raise a Fault for the reader's report.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

// The 4-byte little-endian single at p.
inline float LittleEndianSingle(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  const uint32_t bits = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                        static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

class DataFile {
 public:
  // Reads the whole file; a leading UTF-8 byte order mark is skipped.
  void Open(const std::string& path);
  void Close();

  bool IsOpen() const { return open_; }
  // All bytes of the file (after a byte order mark), for readers of whole files.
  std::string_view Bytes() const { return All().substr(open_ ? std::min(bom_, size_) : 0); }
  size_t Length() const { return size_; }

  // Ended when nothing remains, or a single byte that cannot be a line of
  // data (a stray line end or end-of-file mark); a last line of one digit
  // without its line end is still read.
  bool Ended() const;

  // The next line without its line end, valid until the next Open or
  // Close. Reading past the end is a fault.
  std::string_view NextLine();

  // The bytes not read yet, and a step over the first n of them (at most
  // all): a block of singles is read from here in one go.
  std::string_view Rest() const {
    return open_ ? All().substr(std::min(pos_, size_)) : std::string_view();
  }
  void Skip(size_t n) { pos_ = std::min(pos_ + n, size_); }

  // Number of the line NextLine gave last, from 1 (0 before the first).
  long LineNumber() const { return line_; }

 private:
  size_t Find(char c, size_t from) const;
  std::string_view All() const { return std::string_view(bytes_.get(), size_); }

  // The bytes are read straight into storage that is not cleared first.
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  size_t pos_ = 0;
  size_t nextCr_ = std::string::npos;  // next CR at or after pos_ (or stale: below pos_)
  size_t nextLf_ = std::string::npos;
  bool open_ = false;
  long line_ = 0;
  size_t bom_ = 0;
};
