/*
 * Cuts a batch listing into lines and rebuilds its printed tables from them. ParsePrintedListing
 * picks out the marker lines and headings for ListingParser; any other line is offered to Row,
 * which takes it only when it begins with the row index due next. The parser holds the table being
 * filled and the state of its current part (names, first column, rows so far), so lines must
 * arrive in listing order. Finish gives the tables away and must be the last call.
 */
#include "files/ngspice_listing.h"

#include <string>

#include "files/load_notices.h"

namespace {

bool IsDashes(std::string_view line) {
  std::string t = SpiceTrimmed(line);
  return t.size() >= 10 && t.find_first_not_of('-') == std::string::npos;
}

// "Transient Analysis  Sun Dec 20 17:34:32  2026": the name before the date.
std::string AnalysisName(std::string_view line) {
  std::string t = SpiceTrimmed(line);
  // Blanks at the ends are already gone, so the example above is cut at position 18; a line
  // without two blanks in a row is returned whole.
  size_t gap = t.find("  ");
  return gap == std::string::npos ? t : t.substr(0, gap);
}

// A value cell of a row: a complex value prints as "re," and "im".
struct Cell {
  double re = 0, im = 0;
  bool complex = false;
};

class ListingParser {
 public:
  explicit ListingParser(long maxPoints) : maxPoints_(maxPoints) {}

  void Heading(const std::vector<std::string_view>& words, const std::string& analysis, long line) {
    std::vector<std::string> names(words.begin() + 2, words.end());
    const std::string x(words[1]);
    // This test must come first: taken as a new part, a repeated heading would set partRows_ back
    // to 0, and rows that go on from, say, 57 would no longer be recognised.
    if (table_ && !newAnalysis_ && names == partNames_ && x == table_->names[0]) return;  // a page break's repeated heading
    if (table_ && !newAnalysis_ && x == table_->names[0] && table_->rows() > 0 && partRows_ > 0) {
      // The next part of a wide table: the same rows, further columns.
      StartPart(names, false);
      return;
    }
    tables_.emplace_back();
    table_ = &tables_.back();
    table_->analysis = analysis;
    table_->title = title_;
    table_->firstLine = line;
    table_->names.push_back(x);
    table_->units.push_back(SpiceUnitOf(x, ""));
    table_->columns.resize(1);
    newAnalysis_ = false;
    StartPart(names, true);
  }

  // True when the line was a row of the table being read.
  bool Row(const std::vector<std::string_view>& words, long line) {
    if (!table_ || words.size() < 2) return false;
    double index = 0;
    // The index must equal the number of rows already seen in this part: after rows 0 to 56 only a
    // line starting with 57 is taken, and others are left without an error.
    if (!SpiceNumber(words[0], index) || index != static_cast<double>(partRows_)) return false;
    std::vector<Cell>& cells = cells_;
    cells.clear();
    for (size_t i = 1; i < words.size(); ++i) {
      Cell c;
      std::string_view w = words[i];
      // The words "0 1e3 2.0, 3.0 5" give three cells: 1e3, the complex pair 2.0 and 3.0, and 5. A
      // comma on the last word has no partner to join.
      if (w.size() > 1 && w.back() == ',' && i + 1 < words.size()) {
        c.complex = true;
        if (!SpiceNumber(w.substr(0, w.size() - 1), c.re) || !SpiceNumber(words[i + 1], c.im))
          NoteNumberlessCell(line, static_cast<int>(i + 1), w);
        ++i;
      } else if (!SpiceNumber(w, c.re)) {
        NoteNumberlessCell(line, static_cast<int>(i + 1), w);
      }
      cells.push_back(c);
    }
    if (cells.size() != partNames_.size() + 1)
      throw SpiceFormatError("Listing line " + std::to_string(line) + ": " + std::to_string(cells.size() - 1) +
                             " values for the " + std::to_string(partNames_.size()) + " columns of its heading");
    // Row 0 settles for the whole part which names are complex, and so how many columns each
    // takes; later rows are stored by complex_, whatever their own cells look like.
    if (partRows_ == 0) {
      complex_.clear();
      for (size_t v = 0; v < partNames_.size(); ++v) {
        complex_.push_back(cells[v + 1].complex);
        AddSpiceVector(*table_, partNames_[v], SpiceUnitOf(partNames_[v], ""), cells[v + 1].complex);
      }
    }
    // A limit of 3 keeps indexes 0 to 2. A further part stores no more rows than the first did,
    // because its columns share that part's X values.
    const bool keep = partRows_ < maxPoints_ && (firstPart_ || static_cast<size_t>(partRows_) < table_->rows());
    if (keep) {
      if (firstPart_) table_->columns[0].push_back(SpiceSingle(*table_, cells[0].re));
      size_t col = partFirstColumn_;
      for (size_t v = 0; v < partNames_.size(); ++v) {
        const bool cx = complex_[v];
        AppendSpiceValue(*table_, col, cx, cells[v + 1].re, cells[v + 1].im);
        col += cx ? 2 : 1;
      }
    }
    // Rows that are not kept are counted too, or the next index would not match and the rest would
    // be passed over.
    ++partRows_;
    if (firstPart_) table_->points = partRows_;
    return true;
  }

  void Circuit(std::string_view title) { title_ = SpiceTrimmed(title); }
  void NewAnalysis() { newAnalysis_ = true; }

  std::vector<SpiceTable> Finish() {
    // Parts that printed fewer rows than the first: their columns end in 0.
    for (SpiceTable& t : tables_)
      for (auto& c : t.columns) c.resize(t.columns[0].size(), 0.0f);
    return std::move(tables_);
  }

 private:
  void StartPart(const std::vector<std::string>& names, bool first) {
    partNames_ = names;
    partFirstColumn_ = table_->columns.size();
    partRows_ = 0;
    firstPart_ = first;
  }

  long maxPoints_;
  std::vector<SpiceTable> tables_;
  SpiceTable* table_ = nullptr;  // into tables_, which only grows at its end
  std::vector<std::string> partNames_;
  std::vector<bool> complex_;
  std::vector<Cell> cells_;  // of the row being read, kept for the next
  size_t partFirstColumn_ = 1;
  long partRows_ = 0;
  bool firstPart_ = true;
  bool newAnalysis_ = true;
  std::string title_;
};

}  // namespace

bool IsPrintedTableHeading(std::string_view line) {
  std::vector<std::string_view> w = SpiceWords(line);
  return w.size() >= 2 && w[0] == "Index";
}

std::vector<SpiceTable> ParsePrintedListing(std::string_view bytes, long maxPoints) {
  std::vector<std::string_view> lines;
  for (size_t pos = 0; pos < bytes.size();) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view l = bytes.substr(pos, end - pos);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back(l);
    pos = end + 1;
  }
  ListingParser parser(maxPoints);
  std::vector<std::string_view> words;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    const long number = static_cast<long>(i) + 1;
    if (line.substr(0, 8) == "Circuit:") {
      parser.Circuit(line.substr(8));
      continue;
    }
    if (line.substr(0, 16) == "No. of Data Rows") {
      parser.NewAnalysis();
      continue;
    }
    SpiceWords(line, words);
    if (words.size() >= 2 && words[0] == "Index" && i + 1 < lines.size() && IsDashes(lines[i + 1])) {
      // Above a table's first heading: the title, the analysis and dashes.
      std::string analysis;
      // A heading at index 5 of lines expects dashes at 4 and the analysis line at 3; without
      // those dashes the analysis name stays empty.
      if (i >= 2 && IsDashes(lines[i - 1])) analysis = AnalysisName(lines[i - 2]);
      parser.Heading(words, analysis, number);
      ++i;
      continue;
    }
    parser.Row(words, number);
  }
  return parser.Finish();
}
