// What the simulator readers share: a table of one analysis (an X vector
// and its signals, as singles), the commit of such tables into window slots
// (six signals a window, further windows with the same X), and the choice
// of how complex vectors (AC analyses) become signals.
#pragma once
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A file that is not what its reader expects; the text names the place.
struct SpiceFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One analysis of a raw file or one printed table of a listing.
struct SpiceTable {
  std::string analysis;                    // "Transient Analysis", "AC Analysis", ...
  std::string title;                       // the circuit's title line
  std::string date;
  std::vector<std::string> names;          // 0 is X
  std::vector<std::string> units;          // as names
  std::vector<std::vector<float>> columns; // as names; all of one length
  long points = 0;                         // points the file holds (may be more than kept)
  long unrepresentable = 0;                // values beyond the single range, kept as 0
  long firstLine = 0;                      // line of its heading (listings), for notices
  bool logX = false;                       // a frequency sweep: the windows get X - Log

  size_t rows() const { return columns.empty() ? 0 : columns[0].size(); }
};

// How a complex vector becomes two signals.
enum class ComplexForm { MagnitudePhase, RealImaginary };
extern ComplexForm SpiceComplexForm;  // MagnitudePhase (phase in degrees) unless chosen

// Adds the signal(s) of one vector named `name` (unit `unit`) to `t`: one
// for a real vector, two for a complex one in SpiceComplexForm.
void AddSpiceVector(SpiceTable& t, const std::string& name, const std::string& unit, bool complex);
// A value as a single; beyond the single range (or not finite) it is 0 and counted.
inline float SpiceSingle(SpiceTable& t, double v) {
  if (std::fabs(v) <= 3.402823466e38) return static_cast<float>(v);  // not NaN nor infinite
  ++t.unrepresentable;
  return 0.0f;
}
// Appends one value pair of a complex vector (or re alone, im 0, for a real
// one) to the columns `first` (and `first` + 1) of `t`. Inline for the
// real values, which are most.
void AppendComplexSpiceValue(SpiceTable& t, size_t first, double re, double im);
inline void AppendSpiceValue(SpiceTable& t, size_t first, bool complex, double re, double im) {
  if (complex) return AppendComplexSpiceValue(t, first, re, im);
  t.columns[first].push_back(SpiceSingle(t, re));
}

// Text helpers of the simulator parsers: a whole text as a decimal number
// (a leading "+" allowed), the blank-separated words of a line (blank: space,
// tab, CR, form feed), a text without blanks around it.
bool SpiceNumber(std::string_view s, double& v);
std::vector<std::string_view> SpiceWords(std::string_view line);
void SpiceWords(std::string_view line, std::vector<std::string_view>& words);  // into words, kept for reuse
std::string SpiceTrimmed(std::string_view s);

// The unit a vector of this name (and raw-file type word) is measured in.
std::string SpiceUnitOf(std::string_view name, std::string_view type);

// Commits the tables into slots from AppState.firstLoadWindow on, one
// window per six signals, each with the table's X. Notes split tables and
// cut points; sets loadWindowCount. Stops at slot 12 (said once).
void CommitSpiceTables(std::vector<SpiceTable>& tables);

// The load of a Spice file (file types "Spice" and "Spice Raw"): a raw file
// is known by its first line, a listing in the classic layout goes to
// ReadSpiceListing exactly as before, and any other listing to the reader of
// the printed tables that ngspice writes.
void ReadSpiceFile();

// The error report that all Spice readers share.
void ReportSpiceLoadError(const std::string& description);
