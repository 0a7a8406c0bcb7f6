/*
 * Shows a small yellow hint with a control's Tag text after a delay of one second. ShowFor sets
 * the text and position and starts the timer, whose timeout runs On to show the window; Off stops
 * the timer and hides it.
 */
#include "forms/tool_help.h"

#include <QHBoxLayout>

#include "core/globals.h"
#include "forms/twips.h"

ToolHelp::ToolHelp(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmToolHelp"));
  setWindowTitle(QStringLiteral("Tool Help"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 255, 192));
  setPalette(pal);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("lblToolHelp"));
  label_->setFrameShape(QFrame::Box);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label_);
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("tmrToolHelp"));
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &ToolHelp::On);
}

void ToolHelp::Off() {
  timer_->stop();
  hide();
}

// The timer is not single-shot, so this runs again each second until Off. Switching the option off
// therefore hides a visible hint at the next tick.
void ToolHelp::On() {
  if (!AppOptions.toolTips) {
    Off();
    return;
  }
  show();
  raise();
}

void ToolHelp::ShowFor(QWidget* control, QWidget* mainWindow) {
  if (!AppOptions.toolTips) {
    Off();
    return;
  }
  QString tag = control->property("Tag").toString();
  label_->setText(QStringLiteral(" ") + tag + QStringLiteral(" "));
  label_->adjustSize();
  resize(label_->sizeHint());
  // Measured from the main window's outer edges, title bar and frame
  // included.
  QRect outer = mainWindow->frameGeometry();
  // mapTo needs control to be a descendant of mainWindow.
  QPoint controlPos = control->mapTo(mainWindow, QPoint(0, 0));
  int left = outer.left() + controlPos.x() + TwipsToPixels(90);
  int top = tag.contains(QStringLiteral("Status"))
                ? outer.top() + outer.height() - TwipsToPixels(420)
                : outer.top() + TwipsToPixels(1000);
  move(left, top);
  // Starting a running timer restarts it, so moving on to another control begins the full second
  // again.
  timer_->start(1000);
}
