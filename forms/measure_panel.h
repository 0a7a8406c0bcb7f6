// The Measure panel (frmMeasure): a small dock beside the plots showing the
// reference-to-marker measurement of the current window (workbench/measure): dx
// and 1/dx, and for every signal dy, dy/dx and the statistics of the
// samples between, in a table. It follows the marker while it is shown;
// Copy puts its text on the clipboard.
#pragma once
#include <QDockWidget>
#include <string>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

class MeasurePanel : public QDockWidget {
  Q_OBJECT
 public:
  explicit MeasurePanel(QWidget* parent);
  // Measures again and shows the result when it changed.
  void Refresh();
  // The text the panel shows, as Copy puts it on the clipboard.
  const std::string& text() const { return text_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  QLabel* lblMeasure_;
  QTableWidget* grdMeasure_;
  QPushButton* cmdCopy_;
  QTimer* timer_;
  std::string text_;
};
