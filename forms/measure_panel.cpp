#include "forms/measure_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/platform.h"
#include "workbench/measure.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

MeasurePanel::MeasurePanel(QWidget* parent) : QDockWidget(QStringLiteral("Measure"), parent) {
  setObjectName(QStringLiteral("frmMeasure"));
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);
  lblMeasure_ = new QLabel(body);
  lblMeasure_->setObjectName(QStringLiteral("lblMeasure"));
  lblMeasure_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblMeasure_->setWordWrap(true);
  // A column per signal, a row per quantity: narrow for the usual few signals.
  grdMeasure_ = new QTableWidget(8, 0, body);
  grdMeasure_->setObjectName(QStringLiteral("grdMeasure"));
  grdMeasure_->setVerticalHeaderLabels({"dy", "dy/dx", "Min", "Max", "Mean", "RMS", "Peak-peak", "Samples"});
  grdMeasure_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdMeasure_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  cmdCopy_ = new QPushButton(QStringLiteral("&Copy"), body);
  cmdCopy_->setObjectName(QStringLiteral("cmdCopy"));
  layout->addWidget(lblMeasure_);
  layout->addWidget(grdMeasure_, 1);
  layout->addWidget(cmdCopy_, 0, Qt::AlignRight);
  setWidget(body);
  // Measures first, as the displayed text can be up to one timer interval old. While work runs,
  // Refresh leaves text_ alone and the former measurement is copied.
  connect(cmdCopy_, &QPushButton::clicked, this, [this] {
    Refresh();
    PSystem().SetClipboardText(text_);
  });
  // The marker moves by keys, mouse and menus alike: the panel looks at the
  // measurement a few times a second while it is shown.
  timer_ = new QTimer(this);
  timer_->setInterval(150);
  connect(timer_, &QTimer::timeout, this, &MeasurePanel::Refresh);
}

void MeasurePanel::showEvent(QShowEvent* e) {
  QDockWidget::showEvent(e);
  Refresh();
  // The first Refresh comes before the timer starts, so the panel does not open with stale values
  // for 150 ms.
  timer_->start();
}

void MeasurePanel::hideEvent(QHideEvent* e) {
  timer_->stop();
  QDockWidget::hideEvent(e);
}

void MeasurePanel::Refresh() {
  // The busy note is still displayed when text_ is empty, as there is no earlier result to keep.
  MeasureReport r = ComputeMeasure();
  // While work runs the panel keeps what it showed.
  if (!r.ready && r.note == kMeasureBusyText && !text_.empty()) return;
  std::string text = MeasureText(r);
  // Without this test the table would be rebuilt at every tick, which would also disturb a text
  // selection in the label.
  if (text == text_) return;
  text_ = text;
  if (!r.ready) {
    lblMeasure_->setText(Q(r.note));
    // Dropping the columns keeps old figures from standing under a note that says there is no
    // measurement.
    grdMeasure_->setColumnCount(0);
    return;
  }
  // "2.5" with unit "s" gives "2.5 s"; an empty unit adds no trailing blank.
  auto withUnit = [](const std::string& v, const std::string& unit) { return unit.empty() ? v : v + " " + unit; };
  lblMeasure_->setText(Q("Window " + std::to_string(r.slot) + ", samples " + std::to_string(r.refSample) + " to " +
                         std::to_string(r.markerSample) + "\ndx = " + withUnit(MeasureNumber(r.dx), r.xUnit) +
                         "\n1/dx = " +
                         (r.inverseValid ? withUnit(MeasureNumber(r.inverseDx), r.inverseUnit) : std::string("-"))));
  grdMeasure_->setColumnCount(static_cast<int>(r.rows.size()));
  for (int i = 0; i < static_cast<int>(r.rows.size()); ++i) {
    const MeasureRow& row = r.rows[static_cast<size_t>(i)];
    grdMeasure_->setHorizontalHeaderItem(i, new QTableWidgetItem(Q(row.label)));
    const std::string cells[8] = {MeasureNumber(row.dy),
                                  row.dydxValid ? MeasureNumber(row.dydx) : "-",
                                  MeasureNumber(row.span.minimum),
                                  MeasureNumber(row.span.maximum),
                                  MeasureNumber(row.span.mean),
                                  MeasureNumber(row.span.rms),
                                  MeasureNumber(row.span.peakToPeak),
                                  std::to_string(row.span.count)};
    for (int c = 0; c < 8; ++c) {
      auto* item = new QTableWidgetItem(Q(cells[c]));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The quantity c is the row and the signal i the column. The table owns the item and deletes
      // the one it replaces.
      grdMeasure_->setItem(c, i, item);
    }
  }
}
