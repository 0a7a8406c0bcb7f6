#include "forms/print_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "core/status.h"
#include "forms/printer_port.h"
#include "forms/twips.h"
#include "workbench/printing.h"
#include "platform/platform.h"

// The page miniature (picPage): the paper in white, the windows hatched in
// red, crossed out in black when the layout does not fit. A click draws it
// again.
class PagePreviewBox : public QWidget {
 public:
  explicit PagePreviewBox(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("picPage")); }
  std::function<void()> onClick;

 protected:
  // The handler may be unset, hence the test. Accepting the press keeps it from going on to the
  // dialog.
  void mousePressEvent(QMouseEvent* e) override {
    if (onClick) onClick();
    e->accept();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const PagePreview& pv = PrintForm.preview;
    // Without a page size only the white paper is shown, which also avoids a division by zero
    // below.
    if (pv.pageWidth <= 0 || pv.pageHeight <= 0) return;
    // Page units are stretched to the widget, so a page 120 wide in a box of 240 pixels has a
    // scale of 2.
    const double sx = width() / pv.pageWidth, sy = height() / pv.pageHeight;
    auto map = [&](double x, double y) { return QPointF(x * sx, y * sy); };
    for (const PreviewRect& r : pv.windows) {
      QRectF box(map(r.left, r.top), map(r.right, r.bottom));
      p.setPen(QPen(Qt::red, 0));
      p.setBrush(QBrush(Qt::red, Qt::BDiagPattern));
      p.drawRect(box);
    }
    // The cross is drawn last so that it lies over the hatched windows.
    if (pv.crossed) {
      p.setPen(QPen(Qt::black, 2));
      p.drawLine(map(0, 0), map(pv.pageWidth, pv.pageHeight));
      p.drawLine(map(pv.pageWidth, 0), map(0, pv.pageHeight));
    }
  }
};

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
// The order is shared: the index here is also the index into PrintForm.text and the PrintBox value
// passed to the print commands. Reordering one means reordering all.
constexpr std::array<const char*, 5> kBoxNames = {"txtHeight", "txtWidth", "txtTop", "txtLeft", "txtLineWidth"};
}  // namespace

PrintDialog::PrintDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPrint"));
  setWindowTitle(QStringLiteral("Vantorel - Print: "));
  QFont f = font();
  f.setPointSizeF(8.25);
  f.setBold(true);
  setFont(f);
  // The printer object outlives this dialog, so the destructor sets its parent back to the
  // dialog's own parent.
  ProgramPrinter().setParent(this);

  auto* lblWindow = new QLabel(QStringLiteral("Window List:"), this);
  lblWindow->setObjectName(QStringLiteral("lblWindow"));
  lblWindow->setGeometry(8, 8, 200, 18);
  lstWindow_ = new QListWidget(this);
  lstWindow_->setObjectName(QStringLiteral("lstWindow"));
  // Several windows can be selected together, since one page can hold more than one.
  lstWindow_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstWindow_->setGeometry(8, 28, 200, 200);

  fraAdjust_ = new QGroupBox(QStringLiteral("Adjust:"), this);
  fraAdjust_->setObjectName(QStringLiteral("fraAdjust"));
  fraAdjust_->setGeometry(216, 8, 200, 150);
  const std::array<const char*, 4> captions = {"Height", "Width", "Top-margin", "Left-margin"};
  // The first four boxes sit in the Adjust group and are placed relative to it; the fifth, the
  // line width, sits on the dialog itself. For i = 2 the label is at y 84 and the box at y 86.
  for (size_t i = 0; i < 5; ++i) {
    QWidget* holder = i < 4 ? static_cast<QWidget*>(fraAdjust_) : this;
    auto* box = new QLineEdit(holder);
    box->setObjectName(QString::fromLatin1(kBoxNames[i]));
    // The filter lets eventFilter see Up and Down before the box does.
    box->installEventFilter(this);
    boxes_[i] = box;
    QLabel* label = new QLabel(holder);
    if (i < 4) {
      label->setText(QString::fromLatin1(captions[i]));
      label->setGeometry(8, 20 + static_cast<int>(i) * 32, 100, 30);
      box->setGeometry(112, 22 + static_cast<int>(i) * 32, 80, 24);
    } else {
      label->setText(QStringLiteral("Line Width"));
      label->setObjectName(QStringLiteral("lblLineWidth"));
      label->setGeometry(216, 166, 100, 24);
      box->setGeometry(328, 166, 88, 24);
    }
    if (i == 0) lblHeight_ = label;
    if (i == 1) lblWidth_ = label;
    if (i == 0) label->setObjectName(QStringLiteral("lblHeight"));
    if (i == 1) label->setObjectName(QStringLiteral("lblWidth"));
    // textEdited comes from typing and not from setText. The text is stored first because
    // PrintBoxChanged gets only the box's number, and Sync then shows what the change did to the
    // other fields.
    connect(box, &QLineEdit::textEdited, this, [this, i](const QString& text) {
      if (syncing_) return;
      PrintForm.text[i] = text.toStdString();
      PrintBoxChanged(static_cast<PrintBox>(i));
      Sync();
    });
  }
  chkFitPage_ = new QCheckBox(QStringLiteral("Fit Page"), this);
  chkFitPage_->setObjectName(QStringLiteral("chkFitPage"));
  chkFitPage_->setGeometry(216, 196, 200, 22);
  // clicked is used because setChecked in Sync does not emit it, so a sync cannot run the command
  // again.
  connect(chkFitPage_, &QCheckBox::clicked, this, [this](bool checked) {
    FitPageClicked(checked);
    Sync();
  });
  chkBandW_ = new QCheckBox(QStringLiteral("Black && White"), this);
  chkBandW_->setObjectName(QStringLiteral("chkBandW"));
  chkBandW_->setGeometry(216, 220, 200, 22);
  connect(chkBandW_, &QCheckBox::clicked, this, [](bool checked) { PrintForm.blackAndWhite = checked; });

  // The shadow is created before the page because later siblings are stacked on top.
  shpPage_ = new QFrame(this);
  shpPage_->setObjectName(QStringLiteral("shpPage"));
  shpPage_->setStyleSheet(QStringLiteral("background-color: grey;"));
  picPage_ = new PagePreviewBox(this);
  // DrawPagePreview may change the page's size and labels as well as the drawing, so a full Sync
  // follows.
  picPage_->onClick = [this] {
    DrawPagePreview();
    Sync();
  };
  lblWhw_ = new QLabel(this);
  lblWhw_->setObjectName(QStringLiteral("lblWhw"));
  lblPrinter_ = new QLabel(this);
  lblPrinter_->setObjectName(QStringLiteral("lblPrinter"));

  cmdPrintSet_ = new QPushButton(QStringLiteral("Print &Setup ..."), this);
  cmdPrintSet_->setObjectName(QStringLiteral("cmdPrintSet"));
  cmdPrint_ = new QPushButton(QStringLiteral("&Print"), this);
  cmdPrint_->setObjectName(QStringLiteral("cmdPrint"));
  cmdPrintCancel_ = new QPushButton(QStringLiteral("&Close"), this);
  cmdPrintCancel_->setObjectName(QStringLiteral("cmdPrintCancel"));
  cmdPrint_->setGeometry(8, 236, 96, 28);
  cmdPrintSet_->setGeometry(112, 236, 96, 28);
  cmdPrintCancel_->setGeometry(8, 270, 96, 28);
  connect(cmdPrintSet_, &QPushButton::clicked, this, [this] {
    PrintSetupCommand();
    Sync();
  });
  connect(cmdPrint_, &QPushButton::clicked, this, &PrintDialog::PrintCommand);
  connect(cmdPrintCancel_, &QPushButton::clicked, this, &PrintDialog::close);
  // Unlike the check boxes' signal, this one also fires when code changes the selection, so
  // without the guard Sync would write a half-updated list back into PrintForm. Row k - 1 stands
  // for slot k.
  connect(lstWindow_, &QListWidget::itemSelectionChanged, this, [this] {
    if (syncing_) return;
    for (int k = 1; k <= kMaxSlots; ++k)
      PrintForm.selected[static_cast<size_t>(k)] = lstWindow_->item(k - 1)->isSelected();
    PrintListClicked();
    Sync();
  });

  // Without a parent the dialog keeps its default position.
  if (parent) {
    QWidget* top = parent->window();
    move(top->x(), top->y() + TwipsToPixels(330));
  }
  // The state has to be loaded before the first Sync, which fills the list, the boxes and the page
  // from it.
  LoadPrintForm();
  Sync();
}

// Closing or rejecting has usually unloaded the state already, so UnloadPrintForm can run more
// than once for one dialog and must allow it.
PrintDialog::~PrintDialog() {
  ProgramPrinter().setParent(parentWidget());
  UnloadPrintForm();
}

// The flag is set for the whole copy, so an early return added here would have to clear it or the
// dialog would ignore the user from then on.
void PrintDialog::Sync() {
  syncing_ = true;
  const PrintFormState& s = PrintForm;
  // The rows are built once, one for each slot whether used or not, so that a row number always
  // maps to the same slot.
  if (lstWindow_->count() != kMaxSlots) {
    lstWindow_->clear();
    for (int k = 1; k <= kMaxSlots; ++k) lstWindow_->addItem(QString());
  }
  for (int k = 1; k <= kMaxSlots; ++k) {
    QListWidgetItem* item = lstWindow_->item(k - 1);
    item->setText(Q(s.items[static_cast<size_t>(k)]));
    item->setSelected(s.selected[static_cast<size_t>(k)]);
  }
  // NoUpdate moves the current row without touching the selection just set. Items count from 1,
  // and a value below 1 leaves the current row alone.
  if (s.currentItem >= 1) lstWindow_->setCurrentRow(s.currentItem - 1, QItemSelectionModel::NoUpdate);
  for (size_t i = 0; i < boxes_.size(); ++i) {
    QString text = Q(s.text[i]);
    // Rewriting equal text would move the cursor to the end while the user types.
    if (boxes_[i]->text() != text) boxes_[i]->setText(text);
    // Line Width, index 4, stays enabled when the adjust boxes are not.
    if (i < 4) boxes_[i]->setEnabled(s.adjustEnabled);
  }
  fraAdjust_->setEnabled(s.adjustEnabled);
  chkFitPage_->setChecked(s.fitPage);
  chkBandW_->setChecked(s.blackAndWhite);
  cmdPrint_->setEnabled(s.printEnabled);
  lblHeight_->setText(Q(s.lblHeight));
  lblWidth_->setText(Q(s.lblWidth));
  lblWhw_->setText(Q(s.lblWhw));
  lblPrinter_->setText(Q(s.lblPrinter));
  picPage_->setProperty("Tag", s.pageTag);
  // The miniature: a hundredth of the page's twips, the shadow just behind.
  int w = TwipsToPixels(s.preview.pageWidth * 100), h = TwipsToPixels(s.preview.pageHeight * 100);
  picPage_->setGeometry(424, 8, w, h);
  shpPage_->setGeometry(424 + 3, 8 + 3, w, h);
  lblWhw_->setGeometry(424, 16 + h, 200, 20);
  lblPrinter_->setGeometry(216, 248, 200, 40);
  picPage_->update();
  // The window grows with the page but not below 640 x 310. A miniature 300 x 400 gives 740 x 448;
  // one 200 x 250 gives the minimum.
  setFixedSize(std::max(424 + w + 16, 640), std::max(16 + h + 32, 310));
  syncing_ = false;
}

// The state is marked visible before it is activated, and Sync follows to show what the activation
// changed.
void PrintDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  PrintForm.visible = true;
  ActivatePrintForm();
  Sync();
}

void PrintDialog::closeEvent(QCloseEvent* e) {
  UnloadPrintForm();
  QDialog::closeEvent(e);
}

// Escape reaches reject without a close event, so the state is unloaded here as well.
void PrintDialog::reject() {
  UnloadPrintForm();
  QDialog::reject();
}

// Up and Down in one of the boxes become PrintBoxKey calls, with true for Up. The box's text is
// stored first so the step starts from what is shown, and returning true keeps the key from the
// line edit. Other keys and widgets get the default handling.
bool PrintDialog::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      for (size_t i = 0; i < boxes_.size(); ++i) {
        if (watched != boxes_[i]) continue;
        PrintForm.text[i] = boxes_[i]->text().toStdString();
        PrintBoxKey(static_cast<PrintBox>(i), key->key() == Qt::Key_Up);
        Sync();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, e);
}

void PrintDialog::PrintCommand() {
  PrintWindows();
  // A finished print unloads the dialog's state: the dialog goes.
  if (!PrintForm.loaded) {
    accept();
    return;
  }
  // The state is still loaded, so the dialog stays open and shows it as the print command left it.
  Sync();
}

// The status is set first because the constructor does the loading. exec() returns when the dialog
// is done, and the destructor then cleans up at the end of the function.
void ShowPrintDialog(QWidget* parent) {
  SetStatusText("Loading Print form ... please wait");
  PrintDialog dialog(parent);
  dialog.exec();
}
