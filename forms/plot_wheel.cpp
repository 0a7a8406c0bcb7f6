// The plot area's wheel, the zoom history keys and the hover tool tip. The
// behaviour is in workbench/wheel_zoom, workbench/zoom_history and workbench/hover.
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QWheelEvent>

#include "core/globals.h"
#include "forms/plot_paint.h"
#include "forms/plot_window.h"
#include "workbench/hover.h"
#include "workbench/wheel_zoom.h"
#include "workbench/zoom_history.h"

namespace {
constexpr int kWheelStep = 120;  // one notch of a wheel, eighths of a degree

// Whole steps out of an accumulated angle (touchpads send fractions).
int TakeSteps(int& accumulated, int delta) {
  accumulated += delta;
  int steps = accumulated / kWheelStep;
  accumulated -= steps * kWheelStep;
  return steps;
}
}  // namespace

void PlotArea::wheelEvent(QWheelEvent* e) {
  e->accept();
  if (e->buttons() != Qt::NoButton) return;  // not while dragging a zoom box
  const int shift = PlotShiftState(e->modifiers());
  const QPoint delta = e->angleDelta();
  // With Alt the toolkit may turn a vertical wheel into a horizontal one.
  const bool alt = e->modifiers() & Qt::AltModifier;
  if (delta.x() != 0 || alt) {
    int steps = TakeSteps(wheelX_, delta.x() != 0 ? delta.x() : delta.y());
    if (steps != 0) PlotWheelPan(slot_, steps);
  } else {
    int steps = TakeSteps(wheelY_, delta.y());
    if (steps != 0) PlotWheelZoom(slot_, steps, shift, e->position().x(), e->position().y());
  }
  if (auto* form = qobject_cast<PlotWindowForm*>(parentWidget())) form->SyncControls();
}

bool PlotArea::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Backspace && WindowForms[slot_].rangeBoxesVisible == false) {
      if (key->modifiers() & Qt::ShiftModifier) {
        ZoomForwardIn(slot_);
      } else {
        ZoomBackIn(slot_);
      }
      if (auto* form = qobject_cast<PlotWindowForm*>(parentWidget())) form->SyncControls();
      return true;
    }
  }
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    std::string text = AppOptions.toolTips ? HoverText(slot_, help->pos().x(), help->pos().y()) : std::string();
    if (text.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), QString::fromStdString(text), this);
    return true;
  }
  return QWidget::event(e);
}
