#include "forms/batch.h"

#include <QApplication>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/fault.h"
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "workbench/startup.h"
#include "core/window_data.h"
#include "files/settings.h"
#include "forms/picture_export.h"
#include "forms/printer_port.h"
#include "plot/draw_context.h"
#include "workbench/draw_plot.h"
#include "workbench/metafile_export.h"
#include "workbench/printing.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "workbench/context.h"
#include "workbench/reset.h"

namespace {

// A box's text on one line: line breaks and other control characters
// (from a file's bytes) become blanks.
std::string OneLine(std::string text) {
  // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
  // negative, count as less than 0x20 and be blanked. Each control byte gives one blank, so CR LF
  // gives two.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return text;
}

const char* AnswerName(MsgAnswer a) {
  switch (a) {
    case MsgAnswer::Ok: return "OK";
    case MsgAnswer::Cancel: return "Cancel";
    case MsgAnswer::Abort: return "Abort";
    case MsgAnswer::Retry: return "Retry";
    case MsgAnswer::Ignore: return "Ignore";
    case MsgAnswer::Yes: return "Yes";
    case MsgAnswer::No: return "No";
  }
  return "";
}

// Boxes become lines on standard error. A question takes the button that
// Enter would choose (the first, unless the caller named another); a box
// that offers Retry answers Cancel or Abort, since nobody will fix what
// failed, and a batch must not try again for ever.
class BatchUi : public Ui {
 public:
  // Grows only. RunBatchJob reads it after the load, and ExportWindow compares it before and after
  // a command that reports by box alone.
  int failures = 0;  // boxes that reported an error

  MsgAnswer MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                       const std::string& title) override {
    // With no button named by the caller, Box falls back to UnattendedAnswer.
    return Box(text, icon, buttons, title, std::nullopt);
  }
  MsgAnswer MessageBoxDefault(const std::string& text, MsgIcon icon, MsgButtons buttons, const std::string& title,
                              MsgAnswer defaultButton) override {
    return Box(text, icon, buttons, title, defaultButton);
  }
  bool InputBox(const std::string& prompt, const std::string& title, std::string& value) override {
    std::fprintf(stderr, "vantorel: %s%s%s [answered Cancel]\n", title.c_str(), title.empty() ? "" : ": ",
                 OneLine(prompt).c_str());
    (void)value;
    // The result false stands for Cancel, and value keeps what the caller put there.
    return false;
  }
  void Beep() override {}
  // Kept rather than dropped because RunBatchJob searches the caption to learn whether printing
  // succeeded.
  void SetStatusCaption(const std::string& caption) override { caption_ = caption; }
  std::string StatusCaption() const override { return caption_; }
  void SetProgress(int, bool) override {}
  void SetBusyPointer(bool) override {}
  void DoEvents() override {}

 private:
  MsgAnswer Box(const std::string& text, MsgIcon icon, MsgButtons buttons, const std::string& title,
                std::optional<MsgAnswer> chosen) {
    // A default named by the caller counts only for these three button sets. For the others it is
    // ignored, so a caller that names Retry as its default cannot keep a batch in a loop.
    const bool choosable = buttons == MsgButtons::OkCancel || buttons == MsgButtons::YesNo ||
                           buttons == MsgButtons::YesNoCancel;
    const MsgAnswer answer = choosable ? chosen.value_or(UnattendedAnswer(buttons)) : UnattendedAnswer(buttons);
    // Only critical boxes count as failures; warnings and questions are printed but leave the exit
    // status alone.
    const bool error = icon == MsgIcon::Critical;
    if (error) ++failures;
    std::string line = "vantorel: ";
    line += error ? "error: " : "";
    // A title that brings its own colon gets just a blank, so "Print" and "Print:" both read
    // "Print: " in the line.
    if (!title.empty()) line += OneLine(title) + (title.back() == ':' ? " " : ": ");
    line += OneLine(text);
    if (buttons != MsgButtons::Ok) line += std::string(" [answered ") + AnswerName(answer) + "]";
    std::fprintf(stderr, "%s\n", line.c_str());
    return answer;
  }
  std::string caption_;
};

// The plot windows of a batch exist only as records: each has the picture
// box size of the command line.
class BatchMdi : public Mdi {
 public:
  // RunBatchJob overwrites these with the size from the command line before the load, since
  // ShowPlotWindow copies them into each window's record.
  int width = 800, height = 600;

  void ShowPlotWindow(int slot, const std::string&, const std::string&) override {
    // Entries are not removed, as ReleasePlotWindow does nothing here: once shown, a slot counts
    // as having a window until the job ends.
    shown_[slot] = true;
    WindowForms[slot].picWidth = width;
    WindowForms[slot].picHeight = height;
  }
  void SetPlotCaption(int, const std::string&) override {}
  bool HasPlotWindow(int slot) override { return shown_.count(slot) != 0; }
  void ReleasePlotWindow(int) override {}
  int ActiveSlot() override { return active_; }
  // No window can be clicked, so the slot last focused by the program is the active one; it is 0
  // before the first call.
  void FocusPlotWindow(int slot) override { active_ = slot; }
  void RepaintPlot(int) override {}
  void TileHorizontal() override {}
  void Cascade() override {}
  void ArrangeIcons() override {}
  void SetMainCaption(const std::string& caption) override { caption_ = caption; }
  std::string MainCaption() override { return caption_; }
  void PlaceMainWindow(MainPlacement, int, int, int, int) override {}
  void CommandsChanged() override {}
  // A header's end of the program: the batch ends after its outputs anyway.
  void Quit() override {}

 private:
  std::map<int, bool> shown_;
  int active_ = 0;
  std::string caption_;
};

// Qt's own chatter (a missing runtime folder, font fallbacks) is not the
// program's message; only its criticals reach standard error.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  // After a fatal message Qt ends the process when this handler returns, so the line has to be
  // written here.
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "vantorel: %s\n", text.toLocal8Bit().constData());
}

// The batch's printer: a PDF file, made on first use.
class BatchPrinter : public PrinterPort {
 public:
  using AskPath = std::function<std::optional<QString>(const QString&)>;
  explicit BatchPrinter(AskPath ask) : ask_(std::move(ask)) {}
  // Port() copies the callback only when it creates the printer. If a header has already printed
  // during the load, the existing port must be given the new one as well.
  void SetAskPath(AskPath ask) {
    ask_ = std::move(ask);
    if (port_) port_->askPdfPath = ask_;
  }
  PrinterPage Page() override { return Port().Page(); }
  void Setup() override {}
  void StartDocument() override { Port().StartDocument(); }
  void Play(const Recording& recording, const DeviceViewport& viewport) override { Port().Play(recording, viewport); }
  std::string EndDocument() override { return Port().EndDocument(); }
  void AbortDocument() override {
    // Goes past Port() on purpose: aborting when nothing has printed must not create a printer.
    if (port_) port_->AbortDocument();
  }

 private:
  // The format and the callback are set before the port is handed out, so its first user already
  // finds a PDF printer that knows its path.
  QtPrinterPort& Port() {
    if (!port_) {
      port_ = std::make_unique<QtPrinterPort>();
      port_->printer().setOutputFormat(QPrinter::PdfFormat);
      port_->askPdfPath = ask_;
    }
    return *port_;
  }
  AskPath ask_;
  std::unique_ptr<QtPrinterPort> port_;
};

// Exactly three conversions must succeed; the fourth is there to catch trailing text. "800x600"
// gives 3 and passes, "800x600px" gives 4 and "800x" gives 2, so both fail. The limits 16 and
// 20000 are themselves allowed. On failure w and h keep their values, so the defaults survive.
bool ParseSize(const std::string& text, int& w, int& h) {
  int a = 0, b = 0;
  char x = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &rest) != 3 || (x != 'x' && x != 'X')) return false;
  if (a < 16 || b < 16 || a > 20000 || b > 20000) return false;
  w = a;
  h = b;
  return true;
}

// A type from the command line wins over the file name. The suffix is lowered first, so RUN.LIS is
// taken as Spice just like run.lis.
std::string FileTypeFor(const std::string& type, const std::string& file) {
  if (!type.empty()) return type;
  QString suffix = QFileInfo(QString::fromStdString(file)).suffix().toLower();
  return suffix == QLatin1String("lis") ? "Spice" : "Vantorel";
}

// Makes the slot current. A window whose range cannot be scaled is left to
// its drawing, which reports it.
void MakeCurrent(int slot) {
  // Set before SwitchContext and kept when that throws a Fault, so the drawing that follows still
  // addresses this slot. Exceptions of other kinds pass through to the caller.
  CurrentWindow = static_cast<uint8_t>(slot);
  try {
    SwitchContext();
  } catch (const Fault&) {
  }
}

// The window drawn afresh when a header's end of the program (or anything
// else) has dropped its picture.
void EnsurePicture(int slot) {
  // DrawPlot takes no slot, so the window has to be made current first. That happens even when the
  // recording exists and no drawing is needed.
  MakeCurrent(slot);
  if (!WindowMetafiles[static_cast<size_t>(slot)]) DrawPlot();
}

// Writes one window by one of three routes: the PDF writer, the program's own metafile command, or
// the picture writer for the remaining formats. The result true means the file was written; the
// caller adds a line of its own for false.
bool ExportWindow(int slot, const std::string& path, PictureFormat format, BatchUi& ui) {
  const QString out = QString::fromStdString(path);
  if (format == PictureFormat::Pdf) return WritePicturePdf({slot}, out);
  if (format == PictureFormat::Wmf) {
    MakeCurrent(slot);
    // The metafile command reports trouble by box, not by a result. Success is therefore read from
    // two signs: no new error box during the call, and a file at the path.
    const int before = ui.failures;
    // The callback takes the place of the save dialog and answers it with the fixed path.
    SaveMetafileCommand([&path](const MetafileSaveDialog&) { return std::optional<std::string>(path); });
    return ui.failures == before && QFileInfo::exists(out);
  }
  EnsurePicture(slot);
  QString error;
  if (!WritePictureFile({slot}, WindowPictureSize(slot), out, format, error)) {
    std::fprintf(stderr, "vantorel: error: %s: %s\n", path.c_str(), error.toStdString().c_str());
    return false;
  }
  return true;
}

}  // namespace

// Looks at the first argument alone, so "vantorel data.txt --export a.png" does not start a batch.
// The test of argc comes first because argv[1] may be null.
bool IsBatchCommandLine(int argc, char** argv) {
  if (argc < 2) return false;
  for (const char* option : {"--export", "--print", "--help", "-h"})
    if (std::strcmp(argv[1], option) == 0) return true;
  return false;
}

// Reads the words from left to right, then checks the combination. Help returns at once; an error
// noted before it stays in the result, but RunBatch tests for help first.
BatchOptions ParseBatchOptions(const std::vector<std::string>& args) {
  BatchOptions o;
  // Keeps the first complaint, as later ones often follow from it. A lone "--export" reports the
  // missing value, not the missing data file that is found afterwards.
  auto fail = [&o](const std::string& text) {
    if (o.error.empty()) o.error = text;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word, whatever it looks like, and moves i onto it so that the loop does not
    // read it again as an option or file.
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= args.size()) {
        fail(std::string(name) + " needs a value");
        return "";
      }
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.mode = BatchOptions::Mode::Help;
      return o;
    } else if (a == "--export" || a == "--print") {
      // A repeated mode is an error, yet its value is still consumed; otherwise that word would be
      // taken for the data file.
      if (o.mode != BatchOptions::Mode::None) fail("give --export or --print once");
      o.mode = a == "--export" ? BatchOptions::Mode::Export : BatchOptions::Mode::Print;
      o.output = value(a.c_str());
    } else if (a == "--size") {
      std::string s = value("--size");
      if (!s.empty() && !ParseSize(s, o.width, o.height)) fail("--size wants WIDTHxHEIGHT in pixels, 16 to 20000: " + s);
    } else if (a == "--type") {
      std::string t = value("--type");
      static const std::pair<const char*, const char*> types[] = {
          {"vantorel", "Vantorel"}, {"dadisp", "DADiSP"}, {"spice", "Spice"}};
      std::string lower = t;
      // Matching ignores case, so "SPICE" is stored as "Spice". The unsigned char parameter keeps
      // bytes above 0x7F from reaching tolower as negative values, which it does not accept.
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      bool known = false;
      for (const auto& [key, name] : types)
        if (lower == key) {
          o.fileType = name;
          known = true;
        }
      if (!t.empty() && !known) fail("unknown --type " + t + " (Vantorel, DADiSP or Spice)");
    } else if (a.rfind("--", 0) == 0) {
      fail("unknown option " + a);
    } else if (o.file.empty()) {
      o.file = a;
    } else {
      fail("one data file only: " + a);
    }
  }
  if (o.mode == BatchOptions::Mode::None) fail("give --export OUT or --print OUT.pdf");
  if (o.file.empty()) fail("no data file given");
  if (o.error.empty()) {
    // The extension is judged before anything is loaded, so an unusable output name ends as a
    // wrong command line (status 2) without the cost of a load.
    PictureFormat f = PictureFormatOf(QString::fromStdString(o.output));
    if (o.mode == BatchOptions::Mode::Print && f != PictureFormat::Pdf) fail("--print writes a .pdf file");
    if (o.mode == BatchOptions::Mode::Export && f == PictureFormat::Unknown)
      fail("--export writes .png, .svg, .pdf or .wmf: " + o.output);
  }
  return o;
}

// Goes to standard output for --help and to standard error after a wrong command line. The
// options, types and default size named here have to be kept in step with ParseBatchOptions and
// BatchOptions.
std::string BatchUsage() {
  return "Usage:\n"
         "  vantorel --export OUT.png|OUT.svg|OUT.pdf|OUT.wmf [--size WxH] [--type TYPE] FILE\n"
         "  vantorel --print OUT.pdf [--type TYPE] FILE\n"
         "  vantorel --help\n"
         "\n"
         "Loads FILE as File, Open File does, with the settings of its header, and writes\n"
         "its windows without a display:\n"
         "  --export OUT  one picture per window: OUT itself for one window, else OUT-1,\n"
         "                OUT-2, ... by window number (OUT-1.png, OUT-2.png). PNG and SVG\n"
         "                show the window as on screen, PDF as printed, WMF as a placeable\n"
         "                Windows metafile.\n"
         "  --print OUT   all windows on one page of a PDF file, with the print layout\n"
         "                of the settings.\n"
         "  --size WxH    the size of each window's picture in pixels (default 800x600).\n"
         "  --type TYPE   the file type: Vantorel (default), DADiSP or Spice (default\n"
         "                for .lis files).\n"
         "\n"
         "Every message the program would show in a box is written to standard error as\n"
         "one line; a question takes its default answer. The files written are listed\n"
         "on standard output. Exit status: 0 when every file was written, 1 when\n"
         "something failed, 2 for a wrong command line.\n";
}

// The number is the window's slot, not a running count: slots 1 and 3 give OUT-1 and OUT-3. For
// out.png, slot 3 of 2 windows, the suffix is "png", the stem is the first 7 - 3 - 1 = 3 bytes,
// "out", and the result is out-3.png. A name without an extension just gets the number at its end.
std::string BatchOutputName(const std::string& output, int slot, int windows) {
  if (windows <= 1) return output;
  QFileInfo info(QString::fromStdString(output));
  const std::string suffix = info.suffix().toStdString();
  const std::string stem = suffix.empty() ? output : output.substr(0, output.size() - suffix.size() - 1);
  return stem + "-" + std::to_string(slot) + (suffix.empty() ? "" : "." + suffix);
}

int RunBatch(int argc, char** argv) {
  // Copied before QApplication exists, which removes its own options from argv. The range needs
  // argc of at least 1; a command line accepted by IsBatchCommandLine has 2 or more.
  std::vector<std::string> args(argv + 1, argv + argc);
  BatchOptions o = ParseBatchOptions(args);
  if (o.mode == BatchOptions::Mode::Help) {
    std::fputs(BatchUsage().c_str(), stdout);
    return kBatchOk;
  }
  if (!o.error.empty()) {
    std::fprintf(stderr, "vantorel: %s\n\n%s", o.error.c_str(), BatchUsage().c_str());
    return kBatchUsage;
  }
  // No display is needed or used: the offscreen platform, whatever the
  // environment says.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Installed ahead of the application object so that messages from Qt's own start are filtered
  // too.
  qInstallMessageHandler(QuietQtMessages);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vantorel"));
  return RunBatchJob(o, true);
}

// Works in a fixed order: install the job's services, load, write, then undo the installation. The
// status is kBatchOk only if the load raised no error box, at least one window came out of it and
// each output was written.
int RunBatchJob(const BatchOptions& o, bool listFiles) {
  BatchUi ui;
  BatchMdi mdi;
  mdi.width = o.width;
  mdi.height = o.height;
  QtClock clock;
  QtTextMetrics text;
  QtSystem system;
  ResetGlobals();
  PlatformServices before;
  // before.ui doubles as the mark that a platform was installed; both ways out of the job test it
  // before restoring.
  if (HasPlatform()) before = Platform();
  PlatformServices services;
  services.ui = &ui;
  services.clock = &clock;
  services.text = &text;
  services.system = &system;
  services.mdi = &mdi;
  InstallPlatform(services);

  // A header's print request (and --print) go to a PDF file; nobody is
  // asked where. The printer is made only when something prints: finding
  // the system's printers costs more than many a picture.
  BatchPrinter printer([&o](const QString& proposal) -> std::optional<QString> {
    // Under --print a printout requested by the header goes to OUT as well. Under --export OUT
    // names a picture, so the proposed path is accepted and announced.
    if (o.mode == BatchOptions::Mode::Print) return QString::fromStdString(o.output);
    std::fprintf(stderr, "vantorel: the file asks for a printout: %s\n", proposal.toStdString().c_str());
    return proposal;
  });
  InstallPrinterPort(&printer);

  StartUpLoadMainWindow();
  StatusFont = FontSpec{SavedPlacement.fontName.empty() ? std::string("Arial") : SavedPlacement.fontName,
                        SavedPlacement.fontSize > 0 ? SavedPlacement.fontSize : 8.0, false};
  // Tested ahead of the pipeline, so a missing file or a directory ends with one plain line. This
  // early exit has to undo the printer port and the platform just as the normal end does.
  if (!QFileInfo(QString::fromStdString(o.file)).isFile()) {
    std::fprintf(stderr, "vantorel: error: no such file: %s\n", o.file.c_str());
    InstallPrinterPort(nullptr);
    if (before.ui) InstallPlatform(before);
    return kBatchFailed;
  }
  // The pipeline takes its input from globals; its only argument here is a word. Path and type
  // must therefore be in place before RunLoadPipeline.
  LoadRequest.path = o.file;
  LoadRequest.fileType = FileTypeFor(o.fileType, o.file);
  LinkState = 0;
  AppState.firstLoadWindow = 1;
  // Metafiles and PDF pages are drawn for their own device after the
  // load: a screen drawing of each window first would be thrown away.
  const PictureFormat format = PictureFormatOf(QString::fromStdString(o.output));
  // A copy of the shared table of steps, because drawPlot may be replaced for this load. It is put
  // back right afterwards, so later loads in the same process draw again.
  const PipelineSteps steps = LoadPipelineSteps();
  if (o.mode == BatchOptions::Mode::Print || format == PictureFormat::Wmf || format == PictureFormat::Pdf)
    LoadPipelineSteps().drawPlot = [] {};
  RunLoadPipeline("batch");
  LoadPipelineSteps() = steps;

  const std::vector<int> slots = SlotsWithPictures();
  // An error box during the load makes the status 1 even if each picture is then written.
  bool ok = ui.failures == 0;
  if (slots.empty()) {
    std::fprintf(stderr, "vantorel: error: no window was loaded from %s\n", o.file.c_str());
    ok = false;
  } else if (o.mode == BatchOptions::Mode::Print) {
    // Replaces the callback that the load used, also in a printer that a header's printout has
    // already created.
    printer.SetAskPath([&o](const QString&) -> std::optional<QString> { return QString::fromStdString(o.output); });
    PrintForm = PrintFormState{};
    PrintWindows();
    // PrintWindows is judged by the caption it leaves in BatchUi, so this text must match the one
    // the printing code sets.
    bool printed = ui.StatusCaption().find("Printing complete") != std::string::npos;
    if (printed && listFiles) std::printf("%s\n", o.output.c_str());
    ok = ok && printed;
  } else {
    // One failed window does not stop the others: ok turns false and the loop goes on to the next
    // slot.
    for (int slot : slots) {
      const std::string path = BatchOutputName(o.output, slot, static_cast<int>(slots.size()));
      bool written = false;
      try {
        written = ExportWindow(slot, path, format, ui);
      } catch (const std::exception& e) {
        // Whatever no handler of its own caught ends this window's output, not the run.
        std::fprintf(stderr, "vantorel: error: %s\n", e.what());
      }
      if (written) {
        if (listFiles) std::printf("%s\n", path.c_str());
      } else {
        std::fprintf(stderr, "vantorel: error: window %d was not written to %s\n", slot, path.c_str());
        ok = false;
      }
    }
  }
  std::fflush(stdout);
  InstallPrinterPort(nullptr);
  // Drops the recordings of all slots while the job's own services are still installed, before the
  // earlier platform returns.
  for (int k = 1; k <= kMaxSlots; ++k) DeleteWindowMetafile(k);
  // The services of this job live on its stack.
  if (before.ui) InstallPlatform(before);
  return ok ? kBatchOk : kBatchFailed;
}
