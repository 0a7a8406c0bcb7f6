// Writing the "[Vantorel]" section back, removing it, and appending a
// default one. Every change of WIN.INI is one atomic replacement: the new
// content is complete on disk under another name before it takes the name
// WIN.INI, so a crash or a full disk leaves the old file or the new one.
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "files/ini_file.h"
#include "files/settings.h"
#include "files/settings_section.h"

namespace {

std::string Joined(const std::vector<std::string>& fields) {
  std::string s;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) s += ',';
    s += fields[i];
  }
  return s;
}

std::string Int(long long v) { return IntText(v); }
std::string Single(float v) { return SingleText(v); }
std::string CheckText(bool checked) { return IntText(ToFlag(checked)); }

// The line written for a key, from the current values.
std::string KeyLine(SettingsKey key) {
  const PlotWindow& t = WindowTable[0];
  const AppOptionsRecord& o = AppOptions;
  const PrintSettingsRecord& p = PrintSettings;
  const MainWindowPlacement& m = SavedPlacement;
  std::string name = KeyName(key) + "=";
  switch (key) {
    case SettingsKey::None: return "";
    case SettingsKey::VersionId: return name + kSettingsVersion;
    case SettingsKey::FileId: return name + OneLine(LoadRequest.path) + ",";
    case SettingsKey::Filters: {
      std::vector<std::string> f;
      for (int k = 1; k <= 6; ++k) f.push_back(OneLine(LoadRequest.filters[k]));
      return name + Joined(f);
    }
    case SettingsKey::EditBuild:
      return name + Joined({OneLine(o.editCommand), OneLine(o.editSendKeys), OneLine(o.buildCommand),
                            OneLine(o.buildSendKeys), OneLine(LoadRequest.fileType)});
    case SettingsKey::DispOptn:
      return name + Joined({Int(o.numDigits), Int(o.gridDivisions), Int(o.legendChars),
                            Int(o.splinePoints), Int(o.plotLineWidth), Int(o.showGrid),
                            Int(o.symbolSize), Int(o.legendUnits), Int(o.polarAxis)});
    case SettingsKey::InterAct:
      return name + Joined({Int(o.markerWidth), Int(o.markerKeyCode), Int(o.markerType),
                            Int(o.toolTips), Int(o.confirmDelete)});
    case SettingsKey::ColorFont:
      return name + Joined({Int(o.gridColor), Int(o.backColor), OneLine(m.fontName), Single(m.fontSize)});
    case SettingsKey::Type:
      return name + Joined({Int(t.plotType), Int(t.connType), Int(t.xLog), Int(t.yLog)});
    case SettingsKey::Display:
      return name + Joined({CheckText(Commands.viewRedraw), Int(t.viewArea), CheckText(Commands.toolBar),
                            CheckText(Commands.active)});
    case SettingsKey::PosSize:
      return name + Joined({Single(static_cast<float>(m.top)), Single(static_cast<float>(m.left)),
                            Single(static_cast<float>(m.height)), Single(static_cast<float>(m.width)),
                            Single(AppState.panelTop), Single(AppState.panelLeft)});
    case SettingsKey::PrintSet:
      return name + Joined({Single(p.height), Single(p.width), Single(p.top), Single(p.left),
                            Int(p.fitPage), Int(p.lineWidth), Int(p.blackAndWhite), Single(p.windowGap),
                            Single(p.physicalMargin)});
    case SettingsKey::Symbols: {
      std::string s = name;
      for (int k = 1; k <= kMaxSignals; ++k) {
        const SymbolDef& d = t.symbols[k];
        s += Bare(Int(d.pointType)) + "," + Bare(Int(d.lineType)) + "," + Bare(Int(d.color)) + ",";
      }
      return s;
    }
    case SettingsKey::Equations: {
      std::string s = name;
      for (int n = 1; n <= kHistorySize; ++n) s += OneLine(AppState.equationHistory[n]) + ";";
      return s;
    }
    case SettingsKey::RecentFiles: return name + RecentFilesFields(AppState.recentFiles);
    case SettingsKey::FollowNew: return name + CheckText(FollowNewWindows);
  }
  return "";
}

// The file with the section's lines rewritten: a key line gets the key's
// current line, an empty line stays, any other line of the section is
// dropped; everything before and after the section is copied unchanged.
std::string WithCurrentSettings(const IniText& ini, size_t sectionLine) {
  IniText out;
  out.eol = ini.eol;
  size_t i = 0;
  for (; i <= sectionLine; ++i) out.lines.push_back(ini.lines[i]);
  for (; i < ini.lines.size(); ++i) {
    const IniLine& line = ini.lines[i];
    if (IsSectionStart(line.text)) break;
    SettingsKey key = KeyOfLine(line.text);
    if (key != SettingsKey::None)
      out.lines.push_back({KeyLine(key), line.eol});
    else if (line.text.empty())
      out.lines.push_back(line);
  }
  for (; i < ini.lines.size(); ++i) out.lines.push_back(ini.lines[i]);
  return JoinIniLines(out);
}

// The file with only the lines of `keys` rewritten; every other line is
// copied as it is. A key the section lacks is added after its last
// non-empty line when addMissing.
std::string WithKeysRewritten(const IniText& ini, size_t sectionLine, const std::vector<SettingsKey>& keys,
                              bool addMissing) {
  IniText out;
  out.eol = ini.eol;
  std::vector<bool> seen(keys.size(), false);
  size_t end = sectionLine + 1;
  while (end < ini.lines.size() && !IsSectionStart(ini.lines[end].text)) ++end;
  size_t lastFilled = sectionLine;
  for (size_t i = sectionLine + 1; i < end; ++i)
    if (!ini.lines[i].text.empty()) lastFilled = i;
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    const IniLine& line = ini.lines[i];
    bool replaced = false;
    if (i > sectionLine && i < end) {
      SettingsKey key = KeyOfLine(line.text);
      for (size_t k = 0; k < keys.size(); ++k)
        if (keys[k] == key) {
          out.lines.push_back({KeyLine(key), line.eol});
          seen[k] = true;
          replaced = true;
        }
    }
    if (!replaced) out.lines.push_back(line);
    if (i == lastFilled && addMissing) {
      // A last line without a line end gets one before the new line.
      if (out.lines.back().eol.empty()) out.lines.back().eol = ini.eol;
      for (size_t k = 0; k < keys.size(); ++k)
        if (!seen[k]) out.lines.push_back({KeyLine(keys[k]), ini.eol});
      for (size_t k = 0; k < keys.size(); ++k) seen[k] = true;
    }
  }
  return JoinIniLines(out);
}

// Replaces WIN.INI by new content produced from its present content; the
// failure (unreadable file, full disk, read-only folder) is reported and
// WIN.INI stays as it was.
template <class Make>
bool RewriteIni(Make&& make) {
  try {
    std::string content;
    ReadWholeFile(IniFolderPath("WIN.INI"), content);
    ReplaceFileAtomically(IniFolderPath("WIN.INI"), make(content));
    return true;
  } catch (const Fault& e) {
    ReportIniError(e.text(), IniStep::Writing);
    return false;
  }
}

size_t SectionLineOf(const IniText& ini) {
  size_t i = 0;
  while (i < ini.lines.size() && ini.lines[i].text != kSectionLine) ++i;
  return i;
}

}  // namespace

bool WriteSettings() {
  SettingsBusy busy;
  const std::string path = IniFolderPath("WIN.INI");
  try {
    std::string content;
    ReadWholeFile(path, content);
    IniText ini = SplitIniLines(content);
    size_t section = SectionLineOf(ini);
    if (section == ini.lines.size()) {
      // No section yet: a default one is added and then written over, in
      // one replacement of the file.
      content = WithDefaultSettings(content);
      ini = SplitIniLines(content);
      section = SectionLineOf(ini);
    }
    std::string updated = WithCurrentSettings(ini, section);
    // WININI.BAK is the new file as a copy kept beside WIN.INI.
    ReplaceFileAtomically(IniFolderPath("WININI.BAK"), updated);
    ReplaceFileAtomically(path, updated);
    return true;
  } catch (const Fault& e) {
    ReportIniError(e.text(), IniStep::Writing);
    return false;
  }
}

bool RemoveSettingsSection() {
  SettingsBusy busy;
  return RewriteIni([](const std::string& content) { return WithoutSettingsSection(content); });
}

bool AppendDefaultSettings() {
  SettingsBusy busy;
  return RewriteIni([](const std::string& content) { return WithDefaultSettings(content); });
}

bool WriteSettingsKeys(const std::vector<SettingsKey>& keys, bool addMissing) {
  SettingsBusy busy;
  const std::string path = IniFolderPath("WIN.INI");
  try {
    std::string content;
    if (!ReadWholeFile(path, content)) return true;
    IniText ini = SplitIniLines(content);
    size_t section = SectionLineOf(ini);
    if (section == ini.lines.size()) return true;  // no section to keep them in
    std::string updated = WithKeysRewritten(ini, section, keys, addMissing);
    if (updated != content) ReplaceFileAtomically(path, updated);
    return true;
  } catch (const Fault& e) {
    ReportIniError(e.text(), IniStep::Writing);
    return false;
  }
}

bool WriteMainWindowPosition() { return WriteSettingsKeys({SettingsKey::PosSize}, false); }
