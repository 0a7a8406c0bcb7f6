#include "files/spice_rows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bit i for byte i of the 16 at p that is one of the characters C.
#if defined(__SSE2__)
template <char... C>
unsigned MaskOf(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i hits = (_mm_cmpeq_epi8(v, _mm_set1_epi8(C)) | ...);
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#else
// Without SSE2: eight bytes at a time in a word.
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr uint64_t kHigh = 0x8080808080808080ULL;

// One bit per byte of w that equals c, byte i giving bit i (exact: no
// carry crosses a byte, as (y & 0x7F) + 0x7F stays below 0x100).
unsigned BytesEqual(uint64_t w, char c) {
  const uint64_t y = w ^ (kOnes * static_cast<unsigned char>(c));
  const uint64_t high = ~(((y & kLow7) + kLow7) | y) & kHigh;
  return static_cast<unsigned>(((high >> 7) * 0x0102040810204080ULL) >> 56);
}

template <char... C>
unsigned MaskOf(const char* p) {
  unsigned m = 0;
  for (int half = 0; half < 2; ++half) {
    uint64_t w;
    std::memcpy(&w, p + 8 * half, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    m |= (BytesEqual(w, C) | ...) << (8 * half);
  }
  return m;
}
#endif

// MaskOf for the block of a row from pos on, which may be its last bytes
// (fewer than 16): they are read as the end of the row's last 16 bytes (a
// copy would have to wait for its stores), or from a copy of a row shorter
// than 16 filled up with blanks. Bits beyond the row are 0.
template <char... C>
unsigned BlockMask(const char* base, size_t n, size_t pos) {
  const size_t rest = n - pos;
  if (rest >= 16) return MaskOf<C...>(base + pos);
  if (n >= 16) return MaskOf<C...>(base + n - 16) >> (16 - rest);
  char tail[16];
  std::memset(tail, ' ', sizeof tail);
  std::memcpy(tail, base, n);
  return MaskOf<C...>(tail) & ((1u << rest) - 1);
}

// The bytes after the end of a row count as blanks: a run to the end of
// the row ends at the first of them.
unsigned WithBlanksBeyond(unsigned blank, size_t n, size_t pos) {
  const size_t rest = n - pos;
  return rest >= 16 ? blank : (blank | ~0u << rest) & 0xFFFFu;
}

}  // namespace

int SplitBlankRow(std::string_view row, std::string_view* first, size_t keep) {
  const char* const base = row.data();
  const size_t n = row.size();
  size_t count = 0;  // fields begun
  size_t ended = 0;  // of the kept ones, those whose end is known
  unsigned blankBefore = 1;  // the byte before the block is a blank (or the row's start)
  for (size_t pos = 0; pos < n; pos += 16) {
    if (BlockMask<'=', ';', ',', '\t'>(base, n, pos) != 0) return -1;
    const unsigned blank = WithBlanksBeyond(BlockMask<' '>(base, n, pos), n, pos);
    const unsigned before = ((blank << 1) | blankBefore) & 0xFFFFu;  // bit i: byte i - 1 is a blank
    unsigned starts = ~blank & before & 0xFFFFu;                       // a field begins
    unsigned ends = blank & ~before & 0xFFFFu;                         // the blank after a field
    blankBefore = blank >> 15;
    // Fields alternate with their ends: the k-th end closes the k-th field.
    for (; starts != 0 && count < keep; starts &= starts - 1)
      first[count++] = std::string_view(base + pos + static_cast<size_t>(std::countr_zero(starts)), 0);
    for (; starts != 0; starts &= starts - 1) ++count;
    for (; ends != 0 && ended < keep; ends &= ends - 1, ++ended) {
      const char* end = base + pos + static_cast<size_t>(std::countr_zero(ends));
      first[ended] = std::string_view(first[ended].data(), static_cast<size_t>(end - first[ended].data()));
    }
  }
  // A row of a multiple of 16 bytes may end inside its last field.
  if (ended < std::min(count, keep))
    first[ended] = std::string_view(first[ended].data(), static_cast<size_t>(base + n - first[ended].data()));
  return static_cast<int>(std::min<size_t>(count, 0x7FFFFFFF));
}

void SplitAtSpiceBlanks(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  const char* const base = line.data();
  const size_t n = line.size();
  unsigned blankBefore = 1;  // the byte before the block is a blank (or the line's start)
  size_t open = 0;           // where the word being read began
  for (size_t pos = 0; pos < n; pos += 16) {
    const unsigned blank = WithBlanksBeyond(BlockMask<' ', '\t', '\r', '\f', '\n'>(base, n, pos), n, pos);
    const unsigned before = ((blank << 1) | blankBefore) & 0xFFFFu;  // bit i: byte i - 1 is a blank
    const unsigned starts = ~blank & before & 0xFFFFu;
    // Starts and ends alternate: one at a time, in order.
    for (unsigned edges = starts | (blank & ~before & 0xFFFFu); edges != 0; edges &= edges - 1) {
      const size_t at = pos + static_cast<size_t>(std::countr_zero(edges));
      if (starts & edges & (0u - edges))
        open = at;
      else
        words.push_back(line.substr(open, at - open));
    }
    blankBefore = blank >> 15;
  }
  // A line of a multiple of 16 bytes may end inside its last word.
  if (n > 0 && blankBefore == 0) words.push_back(line.substr(open));
}

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ReadShortDecimal(std::string_view field, double& value) {
  // Signs and the sides of the point come in any mix: they are taken
  // without a branch where one would be guessed wrong half the time.
  const char* p = field.data();
  const char* const end = p + field.size();
  const bool negative = p < end && *p == '-';
  p += negative;
  uint64_t whole = 0;  // all digits (a wrap beyond 19 of them is declined)
  const char* const first = p;
  while (p < end && IsDigit(*p)) whole = whole * 10 + static_cast<uint64_t>(*p++ - '0');
  ptrdiff_t digits = p - first;
  int scale = 0;  // the power of ten of the last digit
  if (p < end && *p == '.') {
    const char* const fraction = ++p;
    while (p < end && IsDigit(*p)) whole = whole * 10 + static_cast<uint64_t>(*p++ - '0');
    scale = -static_cast<int>(p - fraction);
    digits += p - fraction;
  }
  if (digits == 0 || digits > 19) return false;
  if (p < end && (*p | 0x20) == 'e') {
    ++p;
    const bool down = p < end && *p == '-';
    p += p < end && (*p == '-' || *p == '+');
    const char* const exponentDigits = p;
    int exponent = 0;
    while (p < end && IsDigit(*p) && p - exponentDigits < 4) exponent = exponent * 10 + (*p++ - '0');
    if (p == exponentDigits) return false;
    scale += down ? -exponent : exponent;
  }
  if (p != end || whole > (uint64_t{1} << 53) || scale < -22 || scale > 22) return false;
  // One of the two powers is 1: one rounding, of the exact quotient or
  // product.
  const double v = static_cast<double>(whole) * kPowersOfTen[std::max(scale, 0)] / kPowersOfTen[std::max(-scale, 0)];
  value = std::bit_cast<double>(std::bit_cast<uint64_t>(v) ^ (static_cast<uint64_t>(negative) << 63));
  return true;
}
