/*
 * Decodes a raw file's bytes into one table a plot, all plots read in turn through a single
 * Cursor. For each plot ReadHeader consumes the lines up to Binary: or Values:, TableOf lays out
 * the columns, and ReadBinary or ReadValues fills them and sets the point count. Both readers must
 * leave the cursor where the next plot's header can begin, since the loop in ParseSpiceRaw goes
 * straight on from there. A malformed header or value ends the whole parse through Bad, while a
 * plot with fewer points than announced is kept and only noted.
 */
#include "files/spice_raw.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "files/load_notices.h"

// ReadBinary copies the eight bytes of a value straight into a double without swapping them, so
// the host must share the file's byte order.
static_assert(std::endian::native == std::endian::little, "raw files hold little-endian doubles");

namespace {

constexpr long kMaxVariables = 4096;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads the lines of a plot's header, tracking the line number for messages.
class Cursor {
 public:
  // The cursor holds a view, not a copy: the bytes must outlive it and every line or token it
  // hands out.
  explicit Cursor(std::string_view b) : b_(b) {}
  bool AtEnd() const { return pos_ >= b_.size(); }
  size_t pos() const { return pos_; }
  // Stops at the end of the bytes and leaves the line count alone, so binary values add no lines
  // to it.
  void Skip(size_t n) { pos_ = std::min(b_.size(), pos_ + n); }
  size_t Left() const { return b_.size() - pos_; }
  const char* Here() const { return b_.data() + pos_; }
  long line() const { return line_; }
  // A last line without a line feed is returned as well. Afterwards line() is the number, from 1,
  // of the line just returned.
  std::string_view Line() {
    size_t end = b_.find('\n', pos_);
    std::string_view l = b_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
    pos_ = end == std::string_view::npos ? b_.size() : end + 1;
    ++line_;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    return l;
  }
  // Only whole blank lines are passed; a line with text keeps its leading blanks. Blanks that run
  // to the end of the file are consumed, so AtEnd turns true and no further plot is looked for.
  void SkipBlankLines() {
    while (!AtEnd()) {
      size_t p = pos_;
      while (p < b_.size() && (b_[p] == ' ' || b_[p] == '\t' || b_[p] == '\r')) ++p;
      if (p < b_.size() && b_[p] == '\n') {
        pos_ = p + 1;
        ++line_;
      } else if (p >= b_.size()) {
        pos_ = p;
      } else {
        return;
      }
    }
  }
  // The next blank-separated token of the values; empty at the end.
  std::string_view Token() {
    // Line feeds are counted before the token only; the one that ends it stays unread. The token
    // thus stands on line() + 1.
    while (pos_ < b_.size() && IsBlank(b_[pos_])) {
      if (b_[pos_] == '\n') ++line_;
      ++pos_;
    }
    size_t start = pos_;
    while (pos_ < b_.size() && !IsBlank(b_[pos_])) ++pos_;
    return b_.substr(start, pos_ - start);
  }
  void Back(size_t to) { pos_ = to; }

 private:
  std::string_view b_;
  size_t pos_ = 0;
  long line_ = 0;
};

[[noreturn]] void Bad(int plot, long line, const std::string& what) {
  throw SpiceFormatError("Raw file, plot " + std::to_string(plot) + ", line " + std::to_string(line) + ": " + what);
}

// A whole number from 0 to 2.0e9, or -1 for anything else. The upper bound also fits a 32-bit
// long.
long Count(std::string_view s) {
  double v = 0;
  std::string t = SpiceTrimmed(s);
  if (!SpiceNumber(t, v) || v < 0 || v > 2.0e9 || v != static_cast<double>(static_cast<long>(v))) return -1;
  return static_cast<long>(v);
}

struct Header {
  std::string title, date, plotname;
  bool complex = false;
  // -1 stands both for a line not seen and for a number Count refused, so one test covers both.
  long variables = -1, points = -1;
  std::vector<std::pair<std::string, std::string>> vars;  // name, type
  bool binary = false;
};

Header ReadHeader(Cursor& c, int plot) {
  Header h;
  bool first = true;
  while (!c.AtEnd()) {
    std::string_view line = c.Line();
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      if (SpiceTrimmed(line).empty()) continue;
      Bad(plot, c.line(), "\"" + SpiceTrimmed(line.substr(0, 60)) + "\" is no header line of a raw file");
    }
    const std::string key = SpiceTrimmed(line.substr(0, colon));
    const std::string_view value = line.substr(colon + 1);
    if (first && key != "Title" && key != "Plotname" && key != "Date")
      Bad(plot, c.line(), "a raw file begins with Title:, not \"" + key.substr(0, 40) + "\"");
    first = false;
    if (key == "Title") h.title = SpiceTrimmed(value);
    else if (key == "Date") h.date = SpiceTrimmed(value);
    else if (key == "Plotname") h.plotname = SpiceTrimmed(value);
    else if (key == "Flags") h.complex = SpiceTrimmed(value).find("complex") != std::string::npos;
    else if (key == "No. Variables") h.variables = Count(value);
    else if (key == "No. Points") h.points = Count(value);
    else if (key == "Variables") {
      if (h.variables < 1 || h.variables > kMaxVariables)
        Bad(plot, c.line(), "Variables: without a sensible No. Variables: before it");
      std::string_view rest = value;
      // The first variable may stand on the Variables: line itself; the others come from the lines
      // after it. At the end of the file an empty line is used, which fails the test below.
      for (long v = 0; v < h.variables; ++v) {
        std::string_view vl = SpiceTrimmed(rest).empty() ? (c.AtEnd() ? std::string_view() : c.Line()) : rest;
        rest = {};
        // index, name, type (and options such as grid=3)
        std::vector<std::string_view> parts = SpiceWords(vl);
        // Indices must run 0, 1, 2 in order. The type may be absent and is then stored empty.
        if (parts.size() < 2 || Count(parts[0]) != v) Bad(plot, c.line(), "variable " + std::to_string(v) + " missing");
        h.vars.emplace_back(std::string(parts[1]), parts.size() > 2 ? std::string(parts[2]) : std::string());
      }
    } else if (key == "Binary" || key == "Values") {
      h.binary = key == "Binary";
      // The size is compared again because a second Variables: list would append to the first: 3
      // variables listed twice make 6 entries.
      if (h.variables < 1 || static_cast<long>(h.vars.size()) != h.variables)
        Bad(plot, c.line(), "no list of variables before " + key + ":");
      if (h.points < 0) Bad(plot, c.line(), "no No. Points: before " + key + ":");
      return h;
    }
    // Command:, Option:, Dimensions: and the like change nothing here.
  }
  Bad(plot, c.line(), "the file ends before Binary: or Values:");
}

// Relies on ReadHeader having accepted at least one variable. In a complex plot variable v takes
// columns 2v-1 and 2v, so variable 2 goes to columns 3 and 4.
SpiceTable TableOf(const Header& h) {
  SpiceTable t;
  t.analysis = h.plotname;
  t.title = h.title;
  t.date = h.date;
  // The X (scale) is real even in a complex plot.
  t.names.push_back(h.vars[0].first);
  t.units.push_back(SpiceUnitOf(h.vars[0].first, h.vars[0].second));
  t.columns.resize(1);
  for (size_t v = 1; v < h.vars.size(); ++v)
    AddSpiceVector(t, h.vars[v].first, SpiceUnitOf(h.vars[v].first, h.vars[v].second), h.complex);
  return t;
}

void ReadBinary(Cursor& c, const Header& h, SpiceTable& t, long maxPoints) {
  const size_t width = h.complex ? 16 : 8;
  const size_t perPoint = width * static_cast<size_t>(h.variables);
  // Only whole points count: with 3 real variables a point is 24 bytes, so 100 bytes left hold 4
  // points, even if the header says 10.
  const long available = static_cast<long>(std::min<size_t>(c.Left() / perPoint, static_cast<size_t>(h.points)));
  const long kept = std::min(available, maxPoints);
  const char* p = c.Here();
  if (!h.complex) {
    // One column a variable, each written in place.
    std::vector<float*> out;
    // Each column gets its final size before its address is taken; resizing one later would leave
    // a dangling pointer.
    for (auto& col : t.columns) {
      col.resize(static_cast<size_t>(kept));
      out.push_back(col.data());
    }
    for (size_t r = 0; r < static_cast<size_t>(kept); ++r)
      for (float* column : out) {
        double d;
        std::memcpy(&d, p, 8);
        p += 8;
        column[r] = SpiceSingle(t, d);
      }
    // The cursor still stands at the first value here. It passes the available points, not just
    // the kept ones, or values beyond maxPoints would be read as a header.
    c.Skip(available < h.points ? c.Left() : perPoint * static_cast<size_t>(available));
    t.points = available;
    return;
  }
  for (auto& col : t.columns) col.reserve(static_cast<size_t>(kept));
  for (long r = 0; r < kept; ++r) {
    double d[2];
    std::memcpy(d, p, width);
    // The X also takes 16 bytes in a complex plot; its imaginary half is passed over.
    t.columns[0].push_back(SpiceSingle(t, d[0]));
    p += width;
    size_t col = 1;
    for (long v = 1; v < h.variables; ++v, p += width) {
      if (h.complex) {
        std::memcpy(d, p, 16);
        AppendSpiceValue(t, col, true, d[0], d[1]);
        col += 2;
      } else {
        std::memcpy(d, p, 8);
        t.columns[col++].push_back(SpiceSingle(t, d[0]));
      }
    }
  }
  // A plot cut short (a file being written) is the last: its partial point
  // is no header of another.
  c.Skip(available < h.points ? c.Left() : perPoint * static_cast<size_t>(available));
  t.points = available;
}

void ReadValues(Cursor& c, const Header& h, SpiceTable& t, long maxPoints, int plot) {
  long r = 0;
  for (; r < h.points; ++r) {
    const size_t start = c.pos();
    std::string_view index = c.Token();
    if (index.empty()) break;
    // The index tells values from a header: after 3 of 5 points, "Title:" gives -1 instead of 3
    // and ends the plot.
    if (Count(index) != r) {
      // The next plot's header (or the end of a file being written).
      c.Back(start);
      break;
    }
    // Points beyond maxPoints are still parsed, since text values have no fixed width to skip by.
    const bool keep = r < maxPoints;
    size_t col = 0;
    for (long v = 0; v < h.variables; ++v) {
      std::string_view tok = c.Token();
      double re = 0, im = 0;
      bool ok;
      if (h.complex) {
        // A complex value is one token, "re,im", with no blank inside.
        size_t comma = tok.find(',');
        ok = comma != std::string_view::npos && SpiceNumber(tok.substr(0, comma), re) && SpiceNumber(tok.substr(comma + 1), im);
      } else {
        ok = SpiceNumber(tok, re);
      }
      if (!ok) {
        if (tok.empty()) {  // cut short: the complete points stay
          // The unfinished point may have reached some columns already. If point 7 breaks off
          // after two real values, two columns hold 8 rows and the rest 7; all go back to 7.
          for (auto& column : t.columns) column.resize(static_cast<size_t>(std::min(r, maxPoints)));
          t.points = r;
          return;
        }
        Bad(plot, c.line() + 1, "\"" + std::string(tok.substr(0, 40)) + "\" is no value of point " + std::to_string(r));
      }
      if (!keep) continue;
      if (v == 0) {
        t.columns[0].push_back(SpiceSingle(t, re));
        col = 1;
      } else {
        AppendSpiceValue(t, col, h.complex, re, im);
        col += h.complex ? 2 : 1;
      }
    }
  }
  t.points = r;
}

}  // namespace

std::vector<SpiceTable> ParseSpiceRaw(std::string_view bytes, long maxPoints) {
  std::vector<SpiceTable> tables;
  Cursor c(bytes);
  int plot = 0;
  for (;;) {
    c.SkipBlankLines();
    if (c.AtEnd()) break;
    ++plot;
    // The cursor now stands on the first header line, which is not counted yet, hence the 1.
    const long headerLine = c.line() + 1;
    Header h = ReadHeader(c, plot);
    SpiceTable t = TableOf(h);
    t.firstLine = headerLine;
    if (h.binary)
      ReadBinary(c, h, t, maxPoints);
    else
      ReadValues(c, h, t, maxPoints, plot);
    if (t.points < h.points)
      NoteLoad(headerLine, 0,
               (h.plotname.empty() ? "Plot " + std::to_string(plot) : h.plotname) + ": the file holds " +
                   std::to_string(t.points) + " of its " + std::to_string(h.points) + " points",
               "plot " + std::to_string(plot) + " cut short");
    tables.push_back(std::move(t));
  }
  // Reached for an empty file or one of blanks alone.
  if (tables.empty()) throw SpiceFormatError("Raw file: no plot found");
  return tables;
}
