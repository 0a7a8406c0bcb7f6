// The status panel at the bottom of the main window: the status label
// (lblStatus) with the progress fill drawn from the left behind its text.
#pragma once
#include <QLabel>
#include <QWidget>

// The label paints its own background, fill and text, so that repainting it
// at once (as every status text does) never repaints the plots beside it.
class StatusLabel : public QLabel {
  Q_OBJECT
 public:
  explicit StatusLabel(QWidget* parent);
  int percent = 0;
  bool fillVisible = false;
  QColor fill = QColor(160, 180, 230);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class StatusPanel : public QWidget {
  Q_OBJECT
 public:
  explicit StatusPanel(QWidget* parent);
  QLabel* label() const { return label_; }
  void setCaption(const QString& text);
  void setProgress(int percent, bool visible);
  void setProgressColor(int32_t rgb);
  int progress() const { return label_->percent; }
  bool progressVisible() const { return label_->fillVisible; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // Repaints the label now, or soon when a paint is running already.
  void Show();
  StatusLabel* label_;
};
