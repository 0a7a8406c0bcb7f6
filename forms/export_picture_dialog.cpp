#include "forms/export_picture_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/globals.h"
#include "core/numbers.h"
#include "core/report.h"
#include "core/status.h"
#include "forms/picture_export.h"
#include "workbench/metafile_export.h"
#include "platform/platform.h"

namespace {
// The extension carries its dot, and the filter is in Qt's file dialog syntax, so ExportPicture
// can append ";;All files (*)" to it.
struct FormatInfo {
  const char* name;
  const char* extension;
  const char* filter;
};
// The order is the format index used by the combo box, Sync and ExportPicture. Both functions test
// for 2 as PDF, so a new or moved entry means changing those tests too.
const FormatInfo kFormats[] = {{"PNG picture", ".png", "PNG picture (*.png)"},
                               {"SVG drawing", ".svg", "SVG drawing (*.svg)"},
                               {"PDF page (print layout)", ".pdf", "PDF document (*.pdf)"}};

// The default size: the current window's picture as on screen, once per
// window when all are stacked.
QSize DefaultSize(bool all) {
  QSize one = WindowPictureSize(CurrentWindow);
  if (!all) return one;
  // Only the height grows: an 800 by 600 window with three pictures gives 800 by 1800. With no
  // pictures the factor stays 1, so the height does not fall to zero.
  return QSize(one.width(), one.height() * static_cast<int>(std::max<size_t>(1, SlotsWithPictures().size())));
}
}  // namespace

ExportPictureDialog::ExportPictureDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmExportPicture"));
  setWindowTitle(QStringLiteral("Vantorel - Export Picture"));
  auto* layout = new QVBoxLayout(this);
  optCurrent_ = new QRadioButton(QStringLiteral("&Current window"), this);
  optCurrent_->setObjectName(QStringLiteral("optCurrent"));
  optAll_ = new QRadioButton(QStringLiteral("&All windows, one below the other"), this);
  optAll_->setObjectName(QStringLiteral("optAll"));
  optCurrent_->setChecked(true);
  layout->addWidget(optCurrent_);
  layout->addWidget(optAll_);
  auto* form = new QFormLayout;
  cboFormat_ = new QComboBox(this);
  cboFormat_->setObjectName(QStringLiteral("cboFormat"));
  for (const FormatInfo& f : kFormats) cboFormat_->addItem(QString::fromLatin1(f.name));
  form->addRow(QStringLiteral("&Format:"), cboFormat_);
  txtWidth_ = new QSpinBox(this);
  txtWidth_->setObjectName(QStringLiteral("txtWidth"));
  txtHeight_ = new QSpinBox(this);
  txtHeight_->setObjectName(QStringLiteral("txtHeight"));
  for (QSpinBox* box : {txtWidth_, txtHeight_}) {
    // setValue clamps to this range, so a tall stack of windows is proposed with a height of at
    // most 20000.
    box->setRange(16, 20000);
    box->setSuffix(QStringLiteral(" pixels"));
  }
  form->addRow(QStringLiteral("&Width:"), txtWidth_);
  form->addRow(QStringLiteral("&Height:"), txtHeight_);
  layout->addLayout(form);
  lblSize_ = new QLabel(this);
  lblSize_->setObjectName(QStringLiteral("lblSize"));
  layout->addWidget(lblSize_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Export ..."));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdExport"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Puts the default size for the chosen windows into the boxes, replacing whatever the user typed
  // there.
  auto resize = [this] {
    QSize s = DefaultSize(allWindows());
    txtWidth_->setValue(s.width());
    txtHeight_->setValue(s.height());
    Sync();
  };
  // The two radio buttons exclude each other, so either choice toggles optCurrent_ and one
  // connection covers both. Connecting after all controls exist keeps the earlier setChecked and
  // addItem calls from reaching null pointers.
  connect(optCurrent_, &QRadioButton::toggled, this, resize);
  // A change of format goes to Sync alone, so a typed size survives it.
  connect(cboFormat_, &QComboBox::currentIndexChanged, this, [this] { Sync(); });
  resize();
}

bool ExportPictureDialog::allWindows() const { return optAll_->isChecked(); }
int ExportPictureDialog::formatIndex() const { return cboFormat_->currentIndex(); }
QSize ExportPictureDialog::pictureSize() const { return QSize(txtWidth_->value(), txtHeight_->value()); }

// The size boxes are disabled for PDF because WritePicturePdf takes no size; their values are kept
// for a switch back to PNG or SVG.
void ExportPictureDialog::Sync() {
  const bool pdf = formatIndex() == 2;
  txtWidth_->setEnabled(!pdf);
  txtHeight_->setEnabled(!pdf);
  lblSize_->setText(pdf ? QStringLiteral("A PDF page is laid out as printing lays it out (File, Print Plot).")
                        : QStringLiteral("Default: the size on screen."));
}

void ExportPicture(bool allWindows, int formatIndex, QSize size, const PictureAskPath& askPath) {
  if (!SlotInUse(CurrentWindow)) return;
  const FormatInfo& f = kFormats[std::clamp(formatIndex, 0, 2)];
  std::vector<int> slots = allWindows ? SlotsWithPictures() : std::vector<int>{CurrentWindow};
  const std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  QString proposal = QString::fromStdString(ProposeOutputPath(LoadRequest.path, f.extension, documents));
  // No path and an empty path both count as cancel: the status caption is cleared and nothing is
  // written.
  std::optional<QString> path = askPath(proposal, QString::fromLatin1(f.filter) + QStringLiteral(";;All files (*)"));
  if (!path || path->isEmpty()) {
    PUi().SetStatusCaption("");
    return;
  }
  // Set before the writers run, since they work on this thread and the outcome replaces this text
  // afterwards.
  SetStatusText("Creating Picture ... please wait");
  if (formatIndex == 2) {
    if (WritePicturePdf(slots, *path)) SetStatusText("Picture created. File:" + path->toStdString());
    return;
  }
  QString error;
  if (WritePictureFile(slots, size, *path, formatIndex == 0 ? PictureFormat::Png : PictureFormat::Svg, error))
    SetStatusText("Picture created. File:" + path->toStdString());
  else
    ReportOperationError(error.toStdString(), "Exporting Picture:");
}

void ExportPictureCommand(QWidget* parent, const PictureAskPath& askPath) {
  if (!SlotInUse(CurrentWindow)) return;
  ExportPictureDialog dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return;
  ExportPicture(dialog.allWindows(), dialog.formatIndex(), dialog.pictureSize(), askPath);
}

void CopyPictureCommand() {
  // Read once, so the image, the SVG and the status text all refer to the same window.
  const int slot = CurrentWindow;
  if (!SlotInUse(slot)) return;
  const QSize size = WindowPictureSize(slot);
  // The clipboard takes ownership in setMimeData, so this object must not be deleted here. It
  // holds both forms, and the program that pastes picks the one it can use.
  auto* data = new QMimeData;
  data->setImageData(RenderPictureImage({slot}, size));
  data->setData(QStringLiteral("image/svg+xml"), RenderPictureSvg({slot}, size));
  QApplication::clipboard()->setMimeData(data);
  SetStatusText("Picture of window #" + IntText(slot) + " copied");
}
