// A plot window (frmChild): the picture box picPlot that fills it, the four
// hidden range boxes and the hidden txtTrap. Its Tag holds the slot number.
#pragma once
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QWidget>

class MainWindow;

class PlotArea : public QWidget {
  Q_OBJECT
 public:
  PlotArea(QWidget* parent, int slot);
  int slot() const { return slot_; }
  // The figures of active mode changed: the next paint only shows the
  // picture with them, without the paint rules of a repaint.
  void ShowOverlay();

 protected:
  void paintEvent(QPaintEvent*) override;
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // The wheel, Backspace through the zoom history and the hover tool tip
  // (forms/plot_wheel.cpp).
  void wheelEvent(QWheelEvent* e) override;
  bool event(QEvent* e) override;

 private:
  int slot_;
  bool overlayOnly_ = false;
  int wheelY_ = 0, wheelX_ = 0;  // wheel angle not yet a whole step, eighths of a degree
};

class PlotWindowForm : public QWidget {
  Q_OBJECT
 public:
  PlotWindowForm(MainWindow* main, int slot);
  int slot() const { return slot_; }
  QMdiSubWindow* subWindow() const;
  PlotArea* picPlot() const { return pic_; }
  QLineEdit* rangeBox(int i) const { return boxes_[i]; }  // 0 txtX1, 1 txtX2, 2 txtY1, 3 txtY2
  void setTag(const QString& tag);
  QString tag() const { return tag_; }
  void setCaption(const QString& caption);
  // The window became the active child.
  void Activated();
  // Mirrors the slot's control state (range boxes, enabled plot area).
  void SyncControls();
  bool released = false;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MainWindow* main_;
  int slot_;
  QString tag_;
  PlotArea* pic_;
  QLineEdit* boxes_[4];
  QLineEdit* trap_;
};
