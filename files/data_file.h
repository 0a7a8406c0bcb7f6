// A data file read in blocks while a reader reads it: regular files only,
// lines end at CR, CR LF or LF alone; a binary block is read as
// little-endian singles. Only the part being read is held, so a large file
// costs a block of memory, not its size. Failures raise a Fault for the
// reader's report.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  // Bytes read at a time: large enough that a read is cheap, small against
  // the samples a large file fills. (Tests read in tiny blocks.)
  static constexpr size_t kBlock = size_t{1} << 20;
  explicit DataFile(size_t block = kBlock) : block_(block > 0 ? block : 1) {}

  // Opens the file; a leading UTF-8 byte order mark is skipped. The bytes
  // read are those the file holds when opened, no more.
  void Open(const std::string& path);
  void Close();

  bool IsOpen() const { return open_; }
  // All bytes of the file (after a byte order mark), for readers of whole
  // files: from here on the whole file is held, and views stay valid until
  // Close.
  std::string_view Bytes();
  // The file's size when it was opened.
  size_t Length() const { return static_cast<size_t>(length_); }

  // Ended when nothing remains, or a single byte that cannot be a line of
  // data (a stray line end or end-of-file mark); a last line of one digit
  // without its line end is still read.
  bool Ended();

  // The next line without its line end, valid until the next NextLine,
  // Open or Close. Reading past the end is a fault.
  std::string_view NextLine();

  // The bytes not read yet (all of them, read at once), and a step over
  // the first n of them (at most all): a block of singles is read from
  // here in one go.
  std::string_view Rest();
  void Skip(size_t n) { pos_ += std::min(n, end_ - pos_); }

  // Number of the line NextLine gave last, from 1 (0 before the first).
  long LineNumber() const { return line_; }

 private:
  // Where the next c at or after pos_ lies (npos: none in what is held).
  struct Scan {
    size_t hit = std::string::npos;  // first c found at or after `from`
    size_t scanned = 0;              // held bytes below this were searched
  };
  size_t Next(char c, Scan& s) const;
  // Reads at least `atLeast` more bytes (when the file has them) behind
  // those from `keep` on, which move to the front of a fresh buffer; the
  // buffers before stay alive until the next NextLine, so a view of the
  // last line survives. False when nothing more could be read.
  bool Fill(size_t atLeast, size_t keep);
  void RereadWhole();
  void Retire();

  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  size_t block_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::unique_ptr<char[]> buf_;      // bytes dropped_ .. dropped_ + end_ of the file
  std::vector<std::unique_ptr<char[]>> retired_;  // buffers left since the last NextLine
  size_t cap_ = 0, end_ = 0, pos_ = 0;
  uintmax_t dropped_ = 0;  // bytes of the file before the buffer
  uintmax_t length_ = 0;   // the size when opened
  uintmax_t left_ = 0;     // bytes of it not read yet
  Scan cr_, lf_;
  bool open_ = false;
  long line_ = 0;
  size_t bom_ = 0;
};
