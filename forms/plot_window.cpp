#include "forms/plot_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "core/globals.h"
#include "workbench/interaction.h"
#include "plot/range_boxes.h"
#include "workbench/replay.h"
#include "workbench/main_commands.h"
#include "workbench/window_layout.h"
#include "forms/export_picture_dialog.h"
#include "forms/main_window.h"
#include "forms/plot_paint.h"
#include "platform/qt/recording_painter.h"
#include "forms/tool_help.h"
#include "forms/twips.h"

PlotArea::PlotArea(QWidget* parent, int slot) : QWidget(parent), slot_(slot) {
  setObjectName(QStringLiteral("picPlot"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

void PlotArea::ShowOverlay() {
  overlayOnly_ = true;
  update();
}

// The picture does not change with the focus: a focus change repaints
// nothing (a repaint in redraw mode would be a full drawing).
void PlotArea::focusInEvent(QFocusEvent*) {}
void PlotArea::focusOutEvent(QFocusEvent*) {}

void PlotArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A paint for the figures alone (or one that a replay asked for) shows
  // the picture as it is; any other runs the paint rules.
  bool rules = !overlayOnly_ || ReplayPending(slot_);
  overlayOnly_ = false;
  if (rules)
    PaintPlotArea(p, slot_, size());
  else
    ReplayMetafile(p, slot_, size());
  PaintOverlay(p, slot_);
}

namespace {
int Buttons(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? kLeftButton : 0) | (b & Qt::RightButton ? kRightButton : 0);
}
MainWindow* MainOf(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (auto* m = qobject_cast<MainWindow*>(p)) return m;
  return nullptr;
}
}  // namespace

void PlotArea::mousePressEvent(QMouseEvent* e) {
  if (PlotMouseDown(slot_, Buttons(e->button()), e->position().x(), e->position().y()) ==
      PlotMouseAction::ShowActionMenu) {
    if (MainWindow* m = MainOf(this)) m->PopupActionMenu(e->globalPosition().toPoint());
  }
}

void PlotArea::mouseMoveEvent(QMouseEvent* e) {
  PlotMouseMove(slot_, Buttons(e->buttons()), e->position().x(), e->position().y());
}

void PlotArea::mouseReleaseEvent(QMouseEvent* e) {
  PlotMouseUp(slot_, Buttons(e->button()), e->position().x(), e->position().y());
}

void PlotArea::keyPressEvent(QKeyEvent* e) {
  if (e->matches(QKeySequence::Copy)) return CopyPictureCommand();
  int code = PlotKeyCode(e);
  if (code == 0) return QWidget::keyPressEvent(e);
  PlotKeyDown(slot_, code, PlotShiftState(e->modifiers()));
  if (auto* form = qobject_cast<PlotWindowForm*>(parentWidget())) form->SyncControls();
}

PlotWindowForm::PlotWindowForm(MainWindow* main, int slot) : QWidget(nullptr), main_(main), slot_(slot) {
  setObjectName(QStringLiteral("frmChild"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMouseTracking(true);
  pic_ = new PlotArea(this, slot);
  pic_->installEventFilter(this);
  const char* names[4] = {"txtX1", "txtX2", "txtY1", "txtY2"};
  for (int i = 0; i < 4; ++i) {
    boxes_[i] = new QLineEdit(this);
    boxes_[i]->setObjectName(QString::fromLatin1(names[i]));
    boxes_[i]->setFrame(false);
    boxes_[i]->setAlignment(Qt::AlignRight);
    boxes_[i]->hide();
    boxes_[i]->installEventFilter(this);
    connect(boxes_[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      WindowControls& c = WindowForms[slot_];
      std::string* fields[4] = {&c.txtX1, &c.txtX2, &c.txtY1, &c.txtY2};
      *fields[i] = text.toStdString();
    });
  }
  trap_ = new QLineEdit(this);
  trap_->setObjectName(QStringLiteral("txtTrap"));
  trap_->hide();
  // Load: hourglass is the caller's; the plot area starts disabled and the
  // tool help goes away.
  main_->toolHelp()->Off();
  setMinimumSize(TwipsToPixels(kPlotWindowMinWidth), TwipsToPixels(kPlotWindowMinHeight));
  resize(TwipsToPixels(5000), TwipsToPixels(3500));
}

// The size a new window or a cascade gives the form (it has no layout to
// say so): without it the window would shrink to a bare title bar.
QSize PlotWindowForm::sizeHint() const { return QSize(TwipsToPixels(5000), TwipsToPixels(3500)); }
QSize PlotWindowForm::minimumSizeHint() const { return minimumSize(); }

QMdiSubWindow* PlotWindowForm::subWindow() const {
  return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void PlotWindowForm::setTag(const QString& tag) {
  tag_ = tag;
  setProperty("Tag", tag);
  if (auto* sub = subWindow()) sub->installEventFilter(this);
}

void PlotWindowForm::setCaption(const QString& caption) {
  setWindowTitle(caption);
  if (auto* sub = subWindow()) sub->setWindowTitle(caption);
}

void PlotWindowForm::Activated() {
  if (released) return;
  PlotWindowActivated(tag_.toStdString());
  SyncControls();
}

void PlotWindowForm::SyncControls() {
  const WindowControls& c = WindowForms[slot_];
  const std::string* texts[4] = {&c.txtX1, &c.txtX2, &c.txtY1, &c.txtY2};
  int width = c.rangeBoxWidth > 0 ? TwipsToPixels(c.rangeBoxWidth) : TwipsToPixels(940);
  for (int i = 0; i < 4; ++i) {
    QString t = QString::fromStdString(*texts[i]);
    if (boxes_[i]->text() != t) boxes_[i]->setText(t);
    boxes_[i]->setFixedWidth(width);
    if (c.rangeBoxesVisible) {
      const RangeBoxPlaces& at = RangeBoxLayout[slot_];
      boxes_[i]->move(TwipsToPixels(at.left[static_cast<size_t>(i)]), TwipsToPixels(at.top[static_cast<size_t>(i)]));
      boxes_[i]->raise();
    }
    boxes_[i]->setVisible(c.rangeBoxesVisible);
  }
  // The plot area takes the keys also when it is "disabled" (outside active
  // mode it only does not react to the mouse), so Esc and backslash work.
}

void PlotWindowForm::resizeEvent(QResizeEvent*) {
  if (released) return;
  CurrentWindow = static_cast<uint8_t>(slot_);
  pic_->setGeometry(0, 0, width(), height());
  if (PictureBoxResized(slot_, width(), height())) pic_->update();
}

bool PlotWindowForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == subWindow() && event->type() == QEvent::Close) {
    auto* close = static_cast<QCloseEvent*>(event);
    if (released) return false;
    if (!QueryUnloadPlotWindow(slot_)) {
      close->ignore();
      return true;
    }
    UnloadPlotWindow(slot_);
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The window sees every key before its controls do.
    if (key->key() == Qt::Key_Escape) {
      PlotWindowKey(slot_, 27);
      return true;
    }
    if (key->text() == QStringLiteral("\\")) {
      PlotWindowKey(slot_, 92);
      return true;
    }
  }
  // Over the plot area or the window's frame the tool help goes away.
  if (event->type() == QEvent::MouseMove && (watched == pic_ || watched == subWindow()))
    main_->toolHelp()->Off();
  return QWidget::eventFilter(watched, event);
}
