#include "forms/status_panel.h"

#include <QHBoxLayout>
#include <QPainter>

StatusPanel::StatusPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlStatus"));
  setProperty("Tag", QStringLiteral("Status"));
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("lblStatus"));
  label_->setAttribute(Qt::WA_TranslucentBackground);
  label_->setAutoFillBackground(false);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 1, 4, 1);
  layout->addWidget(label_);
  setMouseTracking(true);
  label_->setMouseTracking(true);
}

void StatusPanel::setCaption(const QString& text) {
  label_->setText(text);
  // Show the text at once, also while a long operation keeps us busy.
  label_->repaint();
}

void StatusPanel::setProgress(int percent, bool visible) {
  percent_ = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  visible_ = visible;
  repaint();
}

void StatusPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect r = rect();
  // Raised outer bevel.
  p.setPen(palette().light().color());
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(palette().dark().color());
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  if (visible_ && percent_ > 0) {
    QRect fill = r.adjusted(2, 2, -2, -2);
    fill.setWidth(fill.width() * percent_ / 100);
    p.fillRect(fill, QColor(0, 0, 160, 90));
  }
}
