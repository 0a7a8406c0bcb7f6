// Reading the "[Vantorel]" section into the records.
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "files/ini_file.h"
#include "files/settings.h"
#include "files/settings_section.h"
#include "files/value_split.h"
#include "platform/platform.h"
#include "core/hooks.h"

namespace {

enum class SectionResult { Done, ReplaceVersion, Cancelled };

// True when the text starts with a number by the number rule (blanks
// skipped, a sign, digits with at most one point). A field that does not is
// "not a number where one is expected": it fails with Type mismatch rather
// than reading as 0.
bool StartsWithNumber(std::string_view s) {
  size_t i = 0;
  auto blank = [&] { return i < s.size() && (s[i] == ' ' || s[i] == '\t'); };
  while (blank()) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool point = false;
  for (;;) {
    while (blank()) ++i;
    if (i >= s.size()) return false;
    if (s[i] >= '0' && s[i] <= '9') return true;
    if (s[i] != '.' || point) return false;
    point = true;
    ++i;
  }
}

double Number(std::string_view field) {
  if (!StartsWithNumber(field)) throw Fault(FaultCode::TypeMismatch);
  return LeadingNumber(field);
}
uint8_t ByteOf(std::string_view f) { return ToByte(Number(f)); }
int16_t ShortOf(std::string_view f) { return ToShort(Number(f)); }
int32_t LongOf(std::string_view f) { return ToLong(Number(f)); }
float SingleOf(std::string_view f) { return ToSingle(Number(f)); }
bool NonZero(std::string_view f) { return Number(f) != 0; }

// The records' own limits ("at least 1", the codes of an enumeration): a
// value outside them is a value out of range and leaves the field as it was.
template <class T>
T InRange(T v, int low, int high) {
  if (v < low || v > high) throw Fault(FaultCode::InvalidCall);
  return v;
}
template <class T>
T AtLeast(T v, int low) {
  if (v < low) throw Fault(FaultCode::InvalidCall);
  return v;
}

// One step of reading: a failure costs only this step.
template <class F>
void Step(F&& assign) {
  try {
    assign();
  } catch (const Fault& e) {
    ReportIniError(e.text(), IniStep::Reading);
  }
}

class Fields {
 public:
  // Token 0 is the key; the line's leading blanks are removed first.
  explicit Fields(const std::string& line) : tokens_(SplitValues(LeadingBlanksOff(line))) {}
  // Field k (1-based); an empty text beyond the last.
  const std::string& operator[](size_t k) const { return k < tokens_.size() ? tokens_[k] : empty_; }
  // The line holds field k (it may be empty, as between two commas).
  bool has(size_t k) const { return k < tokens_.size(); }

 private:
  static std::string LeadingBlanksOff(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
  }
  std::vector<std::string> tokens_;
  std::string empty_;
};

// One field of a line: a line that ends before field k (an older or
// shortened line) leaves the field at its value, which is the built-in
// default unless the section set it; a field that is there but cannot be
// read is reported and keeps that value too.
template <class F>
void Take(const Fields& f, size_t k, F&& assign) {
  if (!f.has(k)) return;
  Step([&] { assign(f[k]); });
}

// A text field: only a field the line holds replaces the value.
void TakeText(const Fields& f, size_t k, std::string& field) {
  if (f.has(k)) field = f[k];
}

bool AskVersion(const std::string& stored) {
  std::string text = "Different version of Vantorel initialization file ...\nOld=" + stored +
                     "   New=" + kSettingsVersion +
                     "\nOK    = continue initialization\nCancel = cancel initialization\n";
  if (PUi().MessageBox(text, MsgIcon::Exclamation, MsgButtons::OkCancel, "") != MsgAnswer::Cancel)
    return true;
  PUi().MessageBox("New version of Vantorel not initialized", MsgIcon::Information, MsgButtons::Ok, "");
  return false;
}

// SYMBOLS: the text after the first "=" is taken one comma-terminated number
// at a time, point type, line type and colour of template symbols 1..6.
void ApplySymbols(const std::string& line) {
  size_t eq = line.find('=');
  std::string_view rest = eq == std::string::npos ? std::string_view() : std::string_view(line).substr(eq + 1);
  size_t pos = 0;
  for (int k = 1; k <= kMaxSignals; ++k) {
    SymbolDef& s = WindowTable[0].symbols[k];
    for (int part = 0; part < 3; ++part) {
      size_t comma = rest.find(',', pos);
      if (comma == std::string_view::npos) {
        // The numbers end early: the symbols not reached keep their values.
        ReportIniError(FaultText(FaultCode::InvalidCall), IniStep::Reading);
        return;
      }
      std::string_view f = rest.substr(pos, comma - pos);
      pos = comma + 1;
      Step([&] {
        if (part == 0) s.pointType = ByteOf(f);
        else if (part == 1) s.lineType = ByteOf(f);
        else s.color = LongOf(f);
      });
    }
  }
}

// EQUATIONS=: each text up to the next ";" is the next history entry; empty
// texts between two ";" are entries too.
void ApplyEquations(const std::string& line) {
  std::string_view rest = std::string_view(line).substr(10);
  size_t pos = 0;
  for (int n = 1; n <= kHistorySize; ++n) {
    size_t semi = rest.find(';', pos);
    if (semi == std::string_view::npos) break;
    AppState.equationHistory[n] = std::string(rest.substr(pos, semi - pos));
    pos = semi + 1;
  }
}

SectionResult ApplyLine(const std::string& line) {
  SettingsKey key = KeyOfLine(line);
  if (key == SettingsKey::None) return SectionResult::Done;
  Fields f(line);
  PlotWindow& t = WindowTable[0];
  AppOptionsRecord& o = AppOptions;
  PrintSettingsRecord& p = PrintSettings;
  switch (key) {
    case SettingsKey::None: break;
    case SettingsKey::VersionId:
      if (f[1] != kSettingsVersion)
        return AskVersion(f[1]) ? SectionResult::ReplaceVersion : SectionResult::Cancelled;
      break;
    case SettingsKey::FileId: TakeText(f, 1, LoadRequest.path); break;
    case SettingsKey::Filters:
      for (int k = 1; k <= 6; ++k) TakeText(f, static_cast<size_t>(k), LoadRequest.filters[k]);
      break;
    case SettingsKey::EditBuild:
      TakeText(f, 1, o.editCommand);
      TakeText(f, 2, o.editSendKeys);
      TakeText(f, 3, o.buildCommand);
      TakeText(f, 4, o.buildSendKeys);
      TakeText(f, 5, LoadRequest.fileType);
      ReplaceWindowsCommands(o);
      // Without a type every native header line would be "unrecognized".
      if (LoadRequest.fileType.empty()) LoadRequest.fileType = kNativeFileType;
      break;
    case SettingsKey::DispOptn:
      Take(f, 1, [&](const std::string& v) { o.numDigits = AtLeast(ByteOf(v), 4); });
      Take(f, 2, [&](const std::string& v) { o.gridDivisions = AtLeast(ByteOf(v), 1); });
      Take(f, 3, [&](const std::string& v) { o.legendChars = AtLeast(ByteOf(v), 4); });
      Take(f, 4, [&](const std::string& v) { o.splinePoints = AtLeast(ByteOf(v), 1); });
      Take(f, 5, [&](const std::string& v) { o.plotLineWidth = AtLeast(ShortOf(v), 1); });
      Take(f, 6, [&](const std::string& v) { o.showGrid = ShortOf(v); });
      Take(f, 7, [&](const std::string& v) { o.symbolSize = ByteOf(v); });
      Take(f, 8, [&](const std::string& v) { o.legendUnits = ShortOf(v); });
      Take(f, 9, [&](const std::string& v) { o.polarAxis = ShortOf(v); });
      break;
    case SettingsKey::InterAct:
      Take(f, 1, [&](const std::string& v) { o.markerWidth = AtLeast(ByteOf(v), 1); });
      Take(f, 2, [&](const std::string& v) { o.markerKeyCode = ByteOf(v); });
      Take(f, 3, [&](const std::string& v) { o.markerType = ByteOf(v); });
      Take(f, 4, [&](const std::string& v) { o.toolTips = ShortOf(v); });
      Take(f, 5, [&](const std::string& v) { o.confirmDelete = ShortOf(v); });
      break;
    case SettingsKey::ColorFont:
      Take(f, 1, [&](const std::string& v) { o.gridColor = LongOf(v); });
      Take(f, 2, [&](const std::string& v) { o.backColor = LongOf(v); });
      if (f.has(3) && !f[3].empty()) SavedPlacement.fontName = f[3];
      Take(f, 4, [&](const std::string& v) {
        float size = SingleOf(v);
        if (!(size > 0)) throw Fault(FaultCode::InvalidCall);
        SavedPlacement.fontSize = size;
      });
      break;
    case SettingsKey::Type:
      Take(f, 1, [&](const std::string& v) { t.plotType = InRange(ByteOf(v), 1, 3); });
      Take(f, 2, [&](const std::string& v) { t.connType = InRange(ByteOf(v), 1, 3); });
      Take(f, 3, [&](const std::string& v) { t.xLog = ToFlag(NonZero(v)); });
      Take(f, 4, [&](const std::string& v) { t.yLog = ToFlag(NonZero(v)); });
      break;
    case SettingsKey::Display:
      Take(f, 1, [&](const std::string& v) {
        int16_t redraw = ShortOf(v);
        Commands.viewRedraw = redraw != 0;
        SavedPlacement.drawModePressed = redraw == -1;
      });
      Take(f, 2, [&](const std::string& v) { t.viewArea = InRange(ShortOf(v), 1, 4); });
      Take(f, 3, [&](const std::string& v) { Commands.toolBar = NonZero(v); });
      Take(f, 4, [&](const std::string& v) { Commands.active = NonZero(v); });
      break;
    case SettingsKey::PosSize:
      SavedPlacement.positionRead = true;
      Take(f, 1, [&](const std::string& v) { SavedPlacement.top = LongOf(v); });
      Take(f, 2, [&](const std::string& v) { SavedPlacement.left = LongOf(v); });
      Take(f, 3, [&](const std::string& v) { SavedPlacement.height = LongOf(v); });
      Take(f, 4, [&](const std::string& v) { SavedPlacement.width = LongOf(v); });
      Take(f, 5, [&](const std::string& v) { AppState.panelTop = ShortOf(v); });
      Take(f, 6, [&](const std::string& v) { AppState.panelLeft = ShortOf(v); });
      break;
    case SettingsKey::PrintSet:
      Take(f, 1, [&](const std::string& v) { p.height = SingleOf(v); });
      Take(f, 2, [&](const std::string& v) { p.width = SingleOf(v); });
      Take(f, 3, [&](const std::string& v) { p.top = SingleOf(v); });
      Take(f, 4, [&](const std::string& v) { p.left = SingleOf(v); });
      Take(f, 5, [&](const std::string& v) { p.fitPage = ShortOf(v); });
      Take(f, 6, [&](const std::string& v) { p.lineWidth = ShortOf(v); });
      Take(f, 7, [&](const std::string& v) { p.blackAndWhite = ShortOf(v); });
      Take(f, 8, [&](const std::string& v) { p.windowGap = SingleOf(v); });
      Take(f, 9, [&](const std::string& v) { p.physicalMargin = SingleOf(v); });
      break;
    case SettingsKey::Symbols: ApplySymbols(line); break;
    case SettingsKey::Equations: ApplyEquations(line); break;
    case SettingsKey::FollowNew:
      Take(f, 1, [&](const std::string& v) { FollowNewWindows = ShortOf(v) != 0; });
      break;
    case SettingsKey::RecentFiles: {
      size_t eq = line.find('=');
      AppState.recentFiles = eq == std::string::npos
                                 ? std::vector<std::string>()
                                 : ParseRecentFilesFields(std::string_view(line).substr(eq + 1), kRecentFilesMax);
      break;
    }
  }
  return SectionResult::Done;
}

// Applies the lines of a section (those after "[Vantorel]", up to the next
// section) in their order.
SectionResult ApplySection(const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    SectionResult r = ApplyLine(line);
    if (r != SectionResult::Done) return r;
  }
  return SectionResult::Done;
}

// The built-in defaults: in force before a section is applied (so that a
// key or field the section lacks keeps its default), and alone when WIN.INI
// cannot be read or given a section. They hold no stored position: the main
// window then takes its first-start place.
void ApplyDefaults() {
  ApplySection(DefaultSettingsLines());
  SavedPlacement.positionRead = false;
}

// Giving WIN.INI a new section is a write, and its failure is reported as
// one, even while the settings are being read.
bool ReplaceIni(const std::string& content) {
  try {
    ReplaceFileAtomically(IniFolderPath("WIN.INI"), content);
    return true;
  } catch (const Fault& e) {
    ReportIniError(e.text(), IniStep::Writing);
    return false;
  }
}

}  // namespace

SettingsHooks& SettingsHook() {
  static SettingsHooks hooks;
  return hooks;
}

void ReadSettings() {
  SettingsBusy busy;
  SavedPlacement.positionRead = false;
  const std::string path = IniFolderPath("WIN.INI");
  // WIN.INI is given a new section at most once per call, so a file that
  // cannot be written never makes this loop.
  bool rewritten = false;
  for (;;) {
    std::string content;
    try {
      ReadWholeFile(path, content);  // a missing file reads as one without the section
    } catch (const Fault& e) {
      // A file that exists but cannot be read is never replaced: its other
      // sections would be lost.
      ReportIniError(e.text(), IniStep::Reading);
      ApplyDefaults();
      break;
    }
    IniText ini = SplitIniLines(content);
    size_t start = 0;
    while (start < ini.lines.size() && ini.lines[start].text != kSectionLine) ++start;
    if (start == ini.lines.size()) {
      if (!rewritten) {
        rewritten = true;
        if (ReplaceIni(WithDefaultSettings(content))) continue;
      }
      ApplyDefaults();
      break;
    }
    std::vector<std::string> section;
    for (size_t i = start + 1; i < ini.lines.size() && !IsSectionStart(ini.lines[i].text); ++i)
      section.push_back(std::move(ini.lines[i].text));
    ApplyDefaults();
    SectionResult r = ApplySection(section);
    // A section written in this call holds no place of the user's yet.
    if (rewritten) SavedPlacement.positionRead = false;
    if (r == SectionResult::Cancelled) {
      CallHook(SettingsHook().shutDown);
      return;
    }
    if (r == SectionResult::ReplaceVersion) {
      if (!rewritten) {
        rewritten = true;
        if (ReplaceIni(WithDefaultSettings(WithoutSettingsSection(content)))) continue;
      }
      ApplyDefaults();
    }
    break;
  }
  PMdi().CommandsChanged();
}

void ApplyDefaultSettings() { ApplyDefaults(); }
