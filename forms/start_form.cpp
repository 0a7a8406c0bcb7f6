/*
 * Builds a borderless splash window from a raised frame that holds a title, a painted picture, a
 * version panel and a loading text. The constructor does all the setup; nothing here shows,
 * updates or closes the form. The picture is computed from its own size at each paint, so it needs
 * no image file and keeps no state.
 */
#include "forms/start_form.h"

#include <QFrame>
#include <cmath>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// The splash picture: a small signal trace.
class SplashPicture : public QWidget {
 public:
  explicit SplashPicture(QWidget* parent) : QWidget(parent) { setFixedSize(260, 90); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 64));
    p.setPen(QPen(QColor(60, 90, 150), 1));
    for (int x = 0; x < width(); x += 26) p.drawLine(x, 0, x, height());
    for (int y = 0; y < height(); y += 18) p.drawLine(0, y, width(), y);
    QPainterPath path;
    // A damped sine around the middle line, one point per pixel column. Widget y grows downward,
    // so the minus sign makes the first swing go up: at x = 31 the sine is near 1 and the damping
    // about 0.86, which puts y near 45 - 26 = 19.
    for (int x = 0; x <= width(); ++x) {
      double t = x / 20.0;
      double y = height() / 2.0 - 30 * std::sin(t) * std::exp(-x / 200.0);
      if (x == 0)
        path.moveTo(x, y);
      else
        path.lineTo(x, y);
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 220, 60), 2));
    p.drawPath(path);
  }
};
}  // namespace

StartForm::StartForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmStart"));
  setWindowTitle(QStringLiteral("Vantorel"));
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Raised);
  auto* title = new QLabel(QStringLiteral("Vantorel"), frame);
  title->setObjectName(QStringLiteral("lblTitle"));
  QFont f = title->font();
  f.setPointSize(20);
  f.setBold(true);
  title->setFont(f);
  auto* version = new QLabel(QStringLiteral("v2.1"), frame);
  version->setObjectName(QStringLiteral("pnlVer"));
  version->setFrameShape(QFrame::Panel);
  version->setFrameShadow(QFrame::Sunken);
  version->setAlignment(Qt::AlignCenter);
  auto* loading = new QLabel(QStringLiteral("Loading ..."), frame);
  loading->setObjectName(QStringLiteral("lblLoading"));
  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(title, 0, Qt::AlignHCenter);
  inner->addWidget(new SplashPicture(frame), 0, Qt::AlignHCenter);
  inner->addWidget(version, 0, Qt::AlignHCenter);
  inner->addWidget(loading, 0, Qt::AlignHCenter);
  auto* outer = new QVBoxLayout(this);
  // Without margins the raised frame forms the window's own edge.
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
}
