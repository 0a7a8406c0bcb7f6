#include "forms/status_panel.h"

#include "workbench/replay.h"
#include "core/status.h"

#include <QHBoxLayout>
#include <QPainter>

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("lblStatus"));
  // Qt then leaves the background alone, so paintEvent must cover the whole rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

void StatusLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  if (fillVisible && percent > 0) {
    QRect fill = rect();
    // Integer division rounds down: 37 percent of 150 pixels gives 55. The local rectangle hides
    // the colour member of the same name, hence this->fill below.
    fill.setWidth(fill.width() * percent / 100);
    p.fillRect(fill, this->fill);
  }
  p.setPen(palette().windowText().color());
  p.setFont(font());
  p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

StatusPanel::StatusPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlStatus"));
  setProperty("Tag", QStringLiteral("Status"));
  label_ = new StatusLabel(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(3, 2, 3, 2);
  layout->addWidget(label_);
  setMouseTracking(true);
}

void StatusPanel::Show() {
  // A repaint from inside a paint would paint into a device already in use.
  if (PaintInProgress())
    label_->update();
  else
    label_->repaint();
}

void StatusPanel::setCaption(const QString& text) {
  label_->setText(text);
  Show();
}

void StatusPanel::setProgress(int percent, bool visible) {
  label_->percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  label_->fillVisible = visible;
  Show();
}

// Red is the lowest byte: 0x0000FF is pure red, 0xFF0000 pure blue. No repaint follows; the colour
// appears with the next one.
void StatusPanel::setProgressColor(int32_t rgb) {
  label_->fill = QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

void StatusPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect r = rect().adjusted(0, 0, -1, -1);
  p.fillRect(rect(), palette().window());
  // Raised outer bevel.
  p.setPen(palette().light().color());
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(palette().dark().color());
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}
