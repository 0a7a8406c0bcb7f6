/*
 * Answers the program's platform calls with Qt widgets, environment variables, fontconfig and
 * child processes. Dialog answers are translated from the program's enums to Qt's buttons and
 * back, while status and progress go out through callbacks that may be unset. Font queries build a
 * QFont from the given spec and ask Qt what it measures or resolves to. Folder lookups prefer one
 * location and fall back to a per-user one, creating it on the way. Dialogs, cursors, fonts and
 * the clipboard need a QApplication to exist first.
 */
#include "platform/qt/qt_platform.h"

#include <fontconfig/fontconfig.h>

#include "platform/send_keys.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

namespace {
// Strings are UTF-8 on the program's side: fromStdString decodes them here and toStdString encodes
// them on the way back.
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

MsgAnswer QtUi::MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                           const std::string& title) {
  return MessageBoxDefault(text, icon, buttons, title, MsgAnswer::Ok);
}

MsgAnswer QtUi::MessageBoxDefault(const std::string& text, MsgIcon icon, MsgButtons buttons,
                                  const std::string& title, MsgAnswer defaultButton) {
  QMessageBox box(parent);
  box.setWindowTitle(title.empty() ? QStringLiteral("Vantorel") : Q(title));
  box.setText(Q(text));
  switch (icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
  }
  using B = QMessageBox::StandardButton;
  switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(B::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(B::Ok | B::Cancel); break;
    case MsgButtons::AbortRetryIgnore: box.setStandardButtons(B::Abort | B::Retry | B::Ignore); break;
    case MsgButtons::YesNoCancel: box.setStandardButtons(B::Yes | B::No | B::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(B::Yes | B::No); break;
    case MsgButtons::RetryCancel: box.setStandardButtons(B::Retry | B::Cancel); break;
  }
  // Ok, Yes and Abort set nothing, so Qt picks the default button itself. MessageBox relies on
  // this: it passes Ok even for boxes that have no Ok button.
  switch (defaultButton) {
    case MsgAnswer::Cancel: box.setDefaultButton(B::Cancel); break;
    case MsgAnswer::No: box.setDefaultButton(B::No); break;
    case MsgAnswer::Retry: box.setDefaultButton(B::Retry); break;
    case MsgAnswer::Ignore: box.setDefaultButton(B::Ignore); break;
    default: break;
  }
  // Override cursors form a stack. If one is active, an arrow is pushed over it so the user does
  // not answer under a wait cursor, and popped after exec() to bring the earlier one back. The
  // push and the pop must stay paired.
  bool overridden = QApplication::overrideCursor() != nullptr;
  if (overridden) QApplication::setOverrideCursor(Qt::ArrowCursor);
  int r = box.exec();
  if (overridden) QApplication::restoreOverrideCursor();
  switch (r) {
    case B::Ok: return MsgAnswer::Ok;
    case B::Cancel: return MsgAnswer::Cancel;
    case B::Abort: return MsgAnswer::Abort;
    case B::Retry: return MsgAnswer::Retry;
    case B::Ignore: return MsgAnswer::Ignore;
    case B::Yes: return MsgAnswer::Yes;
    case B::No: return MsgAnswer::No;
    default: break;
  }
  // Closing the box with its close button counts as its escape choice.
  switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    default: return MsgAnswer::Cancel;
  }
}

// The value is both the initial text and the result. Cancelling leaves it untouched and returns
// false; accepting an empty text returns true with an empty value.
bool QtUi::InputBox(const std::string& prompt, const std::string& title, std::string& value) {
  bool ok = false;
  QString text = QInputDialog::getText(parent, title.empty() ? QStringLiteral("Vantorel") : Q(title),
                                       Q(prompt), QLineEdit::Normal, Q(value), &ok);
  if (ok) value = text.toStdString();
  return ok;
}

void QtUi::Beep() { QApplication::beep(); }

void QtUi::SetStatusCaption(const std::string& caption) {
  // Stored before the sink runs, so StatusCaption() is already current inside the callback and
  // also works with no sink set.
  caption_ = caption;
  if (statusSink) statusSink(caption);
}

void QtUi::SetProgress(int percent, bool visible) {
  if (progressSink) progressSink(percent, visible);
}

// Acts as a switch, not a count: busyDepth_ is only 0 or 1. Two calls with true push one cursor,
// and a single false removes it. A false while not busy does nothing, so it cannot pop a cursor
// pushed elsewhere.
void QtUi::SetBusyPointer(bool busy) {
  if (busy) {
    if (busyDepth_ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    busyDepth_ = 1;
  } else if (busyDepth_ > 0) {
    busyDepth_ = 0;
    QApplication::restoreOverrideCursor();
  }
}

// Handlers of pending events run inside this call, so callers must expect their own state to
// change before it returns.
void QtUi::DoEvents() { QCoreApplication::processEvents(); }

std::string QtClock::DateText() {
  return QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")).toStdString();
}

std::string QtClock::TimeText() {
  return QTime::currentTime().toString(QStringLiteral("hh:mm:ss")).toStdString();
}

TextSize QtTextMetrics::Measure(const FontSpec& spec, const std::string& text, double dpi) {
  // A zero or negative dpi means the screen's.
  if (dpi <= 0) dpi = ScreenDpi();
  QImage device(1, 1, QImage::Format_RGB32);
  // Qt images hold their resolution in dots per metre, rounded here to the nearest whole number:
  // 96 dpi / 0.0254 = 3779.53, stored as 3780. The one-pixel image is never drawn on; it only
  // gives the font metrics a resolution for turning points into pixels.
  int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
  device.setDotsPerMeterX(dpm);
  device.setDotsPerMeterY(dpm);
  QFont font(Q(spec.name));
  font.setPointSizeF(spec.pointSize > 0 ? spec.pointSize : 8.0);
  font.setBold(spec.bold);
  QFontMetricsF fm(font, &device);
  return {fm.horizontalAdvance(Q(text)), fm.height()};
}

// QFontInfo reports the family actually matched, which differs from the requested one when that is
// not installed. Bold is not applied, so it has no influence on the answer.
std::string QtTextMetrics::ResolvedFontName(const FontSpec& spec) {
  QFont font(Q(spec.name));
  font.setPointSizeF(spec.pointSize > 0 ? spec.pointSize : 8.0);
  return QFontInfo(font).family().toStdString();
}

bool QtTextMetrics::IsMetricSubstitute(const std::string& chosen, const std::string& resolved) {
  // fontconfig's substitution of the chosen family begins with the families
  // its metric aliases bind to it (Arial: Arimo, Liberation Sans, Albany);
  // the first weakly bound family starts the mere look-alikes and fallbacks.
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(chosen.c_str()));
  if (!pattern) return false;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  bool same = false;
  FcValue value;
  FcValueBinding binding;
  // Families are read by index, in order of preference, until the list ends or the first weak
  // binding stops the search.
  for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
    if (binding == FcValueBindingWeak) break;
    if (value.type == FcTypeString &&
        QString::fromUtf8(reinterpret_cast<const char*>(value.u.s)).compare(Q(resolved), Qt::CaseInsensitive) == 0) {
      same = true;
      break;
    }
  }
  // The value read in the loop points into the pattern, so the pattern may be freed only after the
  // last comparison.
  FcPatternDestroy(pattern);
  return same;
}

double QtTextMetrics::ScreenDpi() {
  if (auto* s = QGuiApplication::primaryScreen()) return s->logicalDotsPerInchY();
  return 96.0;
}

std::string IniFolderFromEnvironment() {
  QString dir;
  QByteArray windir = qgetenv("windir");
  if (!windir.isEmpty()) {
    dir = QString::fromLocal8Bit(windir);
  } else {
    QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    QString base = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : QString::fromLocal8Bit(xdg);
    dir = base + QStringLiteral("/vantorel");
  }
  // A failure to create the folder is not reported; the path is returned all the same. The loop
  // below strips trailing slashes but keeps a lone "/" as the root.
  QDir().mkpath(dir);
  while (dir.size() > 1 && dir.endsWith('/')) dir.chop(1);
  return dir.toStdString();
}

std::string QtSystem::IniFolder() { return IniFolderFromEnvironment(); }

std::string QtSystem::ProgramFolder() {
  QString app = QCoreApplication::applicationDirPath();
  QFileInfo info(app);
  // The program's own folder is used only if this user can write there; otherwise the data folder
  // is created and returned.
  if (info.isDir() && info.isWritable()) return app.toStdString();
  QByteArray xdg = qgetenv("XDG_DATA_HOME");
  QString base = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : QString::fromLocal8Bit(xdg);
  QString dir = base + QStringLiteral("/vantorel");
  QDir().mkpath(dir);
  return dir.toStdString();
}

std::string QtSystem::ClipboardText() {
  return QGuiApplication::clipboard()->text().toStdString();
}

void QtSystem::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(Q(text));
}

bool QtSystem::StartProgram(const std::string& program, const std::vector<std::string>& args,
                            std::string& error) {
  QStringList list;
  for (const auto& a : args) list << Q(a);
  QProcess process;
  process.setProgram(Q(program));
  process.setArguments(list);
  qint64 pid = 0;
  // The program runs on independently, so true means it was started and says nothing of how it
  // ends. The error text is set only on failure.
  if (!process.startDetached(&pid)) {
    error = "File not found";
    return false;
  }
  return true;
}

bool QtSystem::SendKeys(const std::string& keys) {
  QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  if (xdotool.isEmpty() || keys.empty()) return false;
  for (const auto& call : XdotoolCalls(keys)) {
    QStringList args;
    for (const auto& a : call) args << Q(a);
    // execute() waits for each call to finish, which keeps the keystrokes in order. The first
    // failure stops the rest, but keys already sent stay sent. A text that yields no calls, such
    // as a lone "^", returns true.
    if (QProcess::execute(xdotool, args) != 0) return false;
  }
  return true;
}
