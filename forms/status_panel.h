// The status panel at the bottom of the main window: the status label
// (lblStatus) over a progress fill drawn from the left.
#pragma once
#include <QLabel>
#include <QWidget>

class StatusPanel : public QWidget {
  Q_OBJECT
 public:
  explicit StatusPanel(QWidget* parent);
  QLabel* label() const { return label_; }
  void setCaption(const QString& text);
  void setProgress(int percent, bool visible);
  int progress() const { return percent_; }
  bool progressVisible() const { return visible_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QLabel* label_;
  int percent_ = 0;
  bool visible_ = false;
};
