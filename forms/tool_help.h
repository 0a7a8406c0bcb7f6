// The tool help pop-up (frmToolHelp): light yellow, borderless, shown one
// second after the mouse came to rest on a tool bar button.
#pragma once
#include <QLabel>
#include <QTimer>
#include <QWidget>

class ToolHelp : public QWidget {
  Q_OBJECT
 public:
  explicit ToolHelp(QWidget* owner);
  // "off" or "on" (the timer's tick); anything else is Off().
  void ShowToolHelp(const QString& what) {
    if (what == QStringLiteral("on"))
      On();
    else
      Off();
  }
  // "off": timer stopped, pop-up hidden (also whenever tool tips are off).
  void Off();
  // A control: place the pop-up for it and restart the one-second timer.
  void ShowFor(QWidget* control, QWidget* mainWindow);
  QLabel* label() const { return label_; }
  QTimer* timer() const { return timer_; }

 protected:
  void mousePressEvent(QMouseEvent*) override { Off(); }
  void mouseDoubleClickEvent(QMouseEvent*) override { Off(); }

 private:
  void On();
 public:
  QLabel* label_;
  QTimer* timer_;
};
