#include "files/data_writer.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "core/window_data.h"
#include "files/atomic_file.h"
#include "files/name_tables.h"
#include "platform/platform.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
// Bytes gathered before they go to the file in one write.
constexpr size_t kChunk = 256 * 1024;

// The header lines of one data set, in their order.
std::string HeaderLines(int slot, bool ascii, int rows, int columns) {
  const PlotWindow& w = WindowTable[slot];
  const WindowControls& f = WindowForms[slot];
  std::string h;
  auto line = [&h, slot](const std::string& text) {
    // The reader refuses a header with other characters, and with it the
    // rest of the file: such a file is not written at all.
    for (unsigned char c : text)
      if (c >= 128)
        throw Fault(FaultCode::InvalidCall,
                    "Window #" + std::to_string(slot) + ": the line " + text.substr(0, text.find('=') + 1) +
                        " holds characters other than ASCII, which a data file header cannot carry");
    h += text;
    h += kLineEnd;
  };
  line("Comment=" + AppState.comment);
  line("DataSet=" + w.dataSetName + ",");
  line("Date=" + AppState.date);
  line("Time=" + AppState.time);
  line("Num_Samples=" + IntText(rows));
  line("Num_Signals=" + IntText(columns));
  line(std::string("File_Type=") + (ascii ? "ASCII" : "Binary"));
  line("Plot_Type=" + PlotTypeName(w.plotType) + ", " + ConnTypeName(w.connType) + ", " +
       ViewAreaName(w.viewArea));
  line("Set_X=" + f.txtX1 + ", " + f.txtX2 + (w.xLog ? ", Log" : ""));
  line("Set_Y=" + f.txtY1 + ", " + f.txtY2 + (w.yLog ? ", Log" : ""));
  line("Sample=" + w.signalNames[0] + ", " + w.signalUnits[0] + ",");
  std::string names, units, points, lines, colors;
  for (int j = 1; j <= columns; ++j) {
    names += WrittenSignalName(w, j) + ", ";
    units += w.signalUnits[j] + ", ";
    points += PointTypeName(w.symbols[j].pointType) + ", ";
    lines += LineTypeName(w.symbols[j].lineType) + ", ";
    colors += ColorName(w.symbols[j].color) + ", ";
  }
  line("Signals=" + names);
  line("Units=" + units);
  line("Symb_Point=" + points);
  line("Symb_Line=" + lines);
  line("Symb_Color=" + colors);
  line("Data");
  return h;
}

// Writes the rows 1..rows of WorkArray columns 0..columns, showing the
// progress at most every 300 ms.
void WriteRows(AtomicFile& file, bool ascii, int rows, int columns) {
  std::vector<const float*> col(static_cast<size_t>(columns) + 1);
  for (int k = 0; k <= columns; ++k) col[static_cast<size_t>(k)] = WorkArray.column(k);
  // Longest row: 13 characters and a comma per value, and the line end;
  // the number texts are written with room for their fixed-size copies.
  const size_t rowMax = ascii ? (static_cast<size_t>(columns) + 1) * 14 + 2 + kSingleChars
                              : (static_cast<size_t>(columns) + 1) * 4;
  std::vector<char> buf(kChunk + rowMax);
  char* p = buf.data();
  ProgressThrottle throttle;
  for (int j = 1; j <= rows; ++j) {
    if (ascii) {
      p += SingleChars(col[0][j], p);
      for (int k = 1; k <= columns; ++k) {
        *p++ = ',';
        p += SingleChars(col[static_cast<size_t>(k)][j], p);
      }
      *p++ = '\r';
      *p++ = '\n';
    } else {
      for (int k = 0; k <= columns; ++k) {
        uint32_t bits = std::bit_cast<uint32_t>(col[static_cast<size_t>(k)][j]);
        for (int b = 0; b < 4; ++b) *p++ = static_cast<char>((bits >> (8 * b)) & 0xFF);
      }
    }
    if (static_cast<size_t>(p - buf.data()) >= kChunk) {
      file.Write(buf.data(), static_cast<size_t>(p - buf.data()));
      p = buf.data();
    }
    if (throttle.Due()) ShowProgress(j, rows);
  }
  file.Write(buf.data(), static_cast<size_t>(p - buf.data()));
}

// Switches the progress fill off however the write ends.
struct ProgressOff {
  ~ProgressOff() { PUi().SetProgress(0, false); }
};

}  // namespace

std::string WrittenSignalName(const PlotWindow& w, int j) {
  const std::string& name = w.signalNames[static_cast<size_t>(j)];
  const std::string& equation = w.equations[static_cast<size_t>(j)];
  bool defaultName = name.find("Signal_") != std::string::npos || name.find("Samples") != std::string::npos;
  if (equation.empty() || !defaultName) return name;
  if (ToLower(equation).find("data") == std::string::npos) return equation;
  // A loaded column: its equation reads "Data" and what follows.
  std::string rest = Trim(equation.size() > 4 ? equation.substr(4) : std::string());
  // An equation of "Data" alone names nothing: the signal keeps its name
  // rather than coming back nameless.
  return rest.empty() ? name : rest;
}

void WriteDataFile(const std::string& path, const std::string& fileType, const SlotSelection& chosen) {
  const bool ascii = fileType.find("ASCII") != std::string::npos;
  ProgressOff progressOff;
  PUi().SetProgressColor(8421631);  // light red
  PUi().SetProgress(0, true);
  AtomicFile file(path);
  for (int n = 1; n <= kMaxSlots; ++n) {
    // A free slot has nothing to write; a data set without data would stop
    // the reader at this point of the file.
    if (!chosen[static_cast<size_t>(n)] || !SlotInUse(n)) {
      file.Write(kLineEnd, 2);
      continue;
    }
    SetStatusText("Writing Window #" + IntText(n) + " to file: " + path);
    LoadWorkArray(n);
    const PlotWindow& w = WindowTable[n];
    // Never more rows or columns than the samples hold.
    int rows = std::max(0, std::min<int>(w.numSamples, WorkArray.samples));
    int columns = std::max(0, std::min<int>(w.numSignals, WorkArray.signals));
    file.Write(HeaderLines(n, ascii, rows, columns));
    WriteRows(file, ascii, rows, columns);
    file.Write(kLineEnd, 2);
  }
  file.Commit();
  SetStatusText("");
}
