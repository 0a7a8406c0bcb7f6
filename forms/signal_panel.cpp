/*
 * Binds the widgets of a tool window to the panel state c_. A user's action mostly goes through
 * Run, which calls a rule that changes c_ and then has Mirror write the whole state back to the
 * widgets. Some handlers, mainly for typing, call their rule directly and update just what must
 * change, so that the box being typed in is not rewritten. Two flags keep the loop stable:
 * mirroring_ silences signals caused by Mirror's own writes, and busy_ stops a second rule from
 * starting inside a running one. The grids count rows from 0 while the rules count from 1, so
 * handlers add 1 and the mirroring code subtracts it.
 */
#include "forms/signal_panel.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/globals.h"
#include "files/name_tables.h"
#include "forms/main_window.h"
#include "forms/tool_help.h"
#include "forms/twips.h"

namespace {

// Becomes null by itself when the main window deletes the panel as its child, so the next opening
// builds a new one.
QPointer<SignalPanelForm> g_panel;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The number of widths sets the number of columns. Without titles the header is hidden; with them
// a column may end up wider than its twips ask.
QTableWidget* MakeGrid(QWidget* parent, const char* name, const std::vector<int>& twips,
                       const QStringList& titles) {
  auto* g = new QTableWidget(parent);
  g->setObjectName(QString::fromLatin1(name));
  g->setColumnCount(static_cast<int>(twips.size()));
  for (int i = 0; i < static_cast<int>(twips.size()); ++i) g->setColumnWidth(i, TwipsToPixels(twips[static_cast<size_t>(i)]));
  if (titles.isEmpty()) g->horizontalHeader()->hide();
  else { g->setHorizontalHeaderLabels(titles); for (int i = 0; i < g->columnCount(); ++i) g->setColumnWidth(i, std::max(g->columnWidth(i), g->horizontalHeader()->sectionSizeHint(i))); }  // a title is never cut
  g->verticalHeader()->hide();
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  return g;
}

// An existing item is reused, so other data on it, such as a tool tip, survives. Calling without a
// picture removes the one the cell had.
void SetCell(QTableWidget* g, int row, int col, const QString& text, const QPixmap& picture = QPixmap()) {
  QTableWidgetItem* item = g->item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    g->setItem(row, col, item);
  }
  item->setText(text);
  item->setData(Qt::DecorationRole, picture.isNull() ? QVariant() : QVariant(picture));
}

QComboBox* MakeList(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// Red is in the lowest byte: 0x0000FF gives pure red and 0xFF0000 pure blue, the reverse of Qt's
// own QRgb order.
QColor RgbColor(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

}  // namespace

SignalPanelForm::SignalPanelForm(MainWindow* main) : QWidget(main, Qt::Tool), main_(main) {
  setObjectName(QStringLiteral("frmControl"));
  setWindowTitle(QString::fromLatin1(kPanelCaption));
  // The state must be loaded before the tabs are built, because BuildHeaderTab fills its lists
  // from c_.
  PanelLoad(c_);
  // The panel is still hidden here, so moveEvent does not write this position back to AppState.
  move(TwipsToPixels(AppState.panelLeft), TwipsToPixels(AppState.panelTop));

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* windowLabel = new QLabel(QStringLiteral("&Window:"), this);
  cboWindow_ = MakeList(this, "cboWindow");
  cboWindow_->setMinimumContentsLength(34);
  windowLabel->setBuddy(cboWindow_);
  cmdAddWindow_ = new QPushButton(QStringLiteral("Add/Delete"), this);
  cmdAddWindow_->setObjectName(QStringLiteral("cmdAddWindow"));
  cmdRedraw_ = new QPushButton(QStringLiteral("&Redraw"), this);
  cmdRedraw_->setObjectName(QStringLiteral("cmdRedraw"));
  cmdClose_ = new QPushButton(QStringLiteral("&Close"), this);
  cmdClose_->setObjectName(QStringLiteral("cmdClose"));
  top->addWidget(windowLabel);
  top->addWidget(cboWindow_, 1);
  top->addWidget(cmdAddWindow_);
  top->addWidget(cmdRedraw_);
  top->addWidget(cmdClose_);
  layout->addLayout(top);

  tabControl_ = new QTabWidget(this);
  tabControl_->setObjectName(QStringLiteral("tabControl"));
  auto* header = new QWidget;
  BuildHeaderTab(header);
  tabControl_->addTab(header, QStringLiteral("&Header"));
  auto* equations = new QWidget;
  BuildEquationsTab(equations);
  tabControl_->addTab(equations, QStringLiteral("&Equations"));
  auto* symbols = new QWidget;
  BuildSymbolsTab(symbols);
  tabControl_->addTab(symbols, QStringLiteral("&Symbols"));
  auto* global = new QWidget;
  BuildGlobalTab(global);
  tabControl_->addTab(global, QStringLiteral("&Global"));
  layout->addWidget(tabControl_, 1);
  // Needs the picker grid and picTemp_, which BuildSymbolsTab has just created.
  DrawPickerPictures();

  // Installed only now because four of these lists are created by BuildHeaderTab. Their key
  // presses reach the last part of eventFilter.
  for (QComboBox* list : {cboWindow_, cboPlotType_, cboConnType_, cboLogScale_, cboViewMode_})
    list->installEventFilter(this);
  // The activated signal comes from a user's choice, not from setCurrentIndex, so Mirror does not
  // trigger the rule. The inner lambda copies its arguments, since Run may keep it in pending_ and
  // call it after this handler has returned.
  connect(cboWindow_, qOverload<int>(&QComboBox::activated), this,
          [this](int entry) { Run([=, this] { PanelWindowChosen(c_, entry); }); });
  connect(cmdAddWindow_, &QPushButton::clicked, this, [this] { Run([=, this] { PanelAddDeleteWindow(c_); }); });
  connect(cmdRedraw_, &QPushButton::clicked, this, [this] { Run([=, this] { PanelRedraw(c_); }); });
  connect(cmdClose_, &QPushButton::clicked, this, [this] { close(); });
  // This signal also fires when Mirror changes the page, or when Qt leaves a page that is being
  // disabled; the check keeps such changes out of c_.tab.
  connect(tabControl_, &QTabWidget::currentChanged, this, [this](int tab) {
    if (!mirroring_) c_.tab = tab;
  });
  Mirror();
}

void SignalPanelForm::BuildHeaderTab(QWidget* page) {
  auto* grid = new QGridLayout(page);
  txtCaption_ = new QLineEdit(page);
  txtCaption_->setObjectName(QStringLiteral("txtCaption"));
  txtCaption_->installEventFilter(this);
  grid->addWidget(new QLabel(QStringLiteral("Caption:"), page), 0, 0);
  grid->addWidget(txtCaption_, 0, 1, 1, 3);
  grdSig_ = MakeGrid(page, "grdSig", {500, 1500, 1500}, {"Signal", "Name", "Units"});
  grid->addWidget(grdSig_, 1, 0, 1, 4);
  // A child of the viewport, so that the cell rectangles from visualRect can be used as its
  // geometry without conversion.
  txtSig_ = new QLineEdit(grdSig_->viewport());
  txtSig_->setObjectName(QStringLiteral("txtSig"));
  txtSig_->hide();
  txtSig_->installEventFilter(this);
  cmdAddSig_ = new QPushButton(QStringLiteral("&Add"), page);
  cmdAddSig_->setObjectName(QStringLiteral("cmdAddSig"));
  cmdDelSig_ = new QPushButton(QStringLiteral("&Delete"), page);
  cmdDelSig_->setObjectName(QStringLiteral("cmdDelSig"));
  grid->addWidget(cmdAddSig_, 2, 0);
  grid->addWidget(cmdDelSig_, 2, 1);
  cboPlotType_ = MakeList(page, "cboPlotType");
  cboConnType_ = MakeList(page, "cboConnType");
  cboLogScale_ = MakeList(page, "cboLogScale");
  cboViewMode_ = MakeList(page, "cboViewMode");
  struct Setting { QComboBox* list; const char* label; const std::vector<std::string>* items; };
  // The entries are added once, here. Mirror later only selects among them by their text.
  const Setting settings[] = {{cboPlotType_, "Plot Type:", &c_.plotTypeItems},
                              {cboConnType_, "Line Type:", &c_.connTypeItems},
                              {cboLogScale_, "Log Scale:", &c_.logScaleItems},
                              {cboViewMode_, "View Mode:", &c_.viewModeItems}};
  int row = 3;
  for (const Setting& s : settings) {
    for (const std::string& item : *s.items) s.list->addItem(Q(item));
    grid->addWidget(new QLabel(QString::fromLatin1(s.label), page), row, 0);
    grid->addWidget(s.list, row++, 1, 1, 3);
  }

  connect(txtCaption_, &QLineEdit::textEdited, this,
          [this](const QString& t) { Run([=, this] { PanelCaptionChanged(c_, t.toStdString()); }); });
  // Fires on Enter and when the box loses the focus. The rule may settle on another caption, which
  // is written back only if it differs from what is shown.
  connect(txtCaption_, &QLineEdit::editingFinished, this, [this] {
    PanelCaptionLeft(c_);
    if (txtCaption_->text() != Q(c_.txtCaption)) txtCaption_->setText(Q(c_.txtCaption));
  });
  // The first data row is r = 0 here and row 1 for the rule; the column is passed as it is.
  connect(grdSig_, &QTableWidget::cellClicked, this, [this](int r, int col) {
    Run([=, this] { PanelSignalCellSelected(c_, r + 1, col); });
  });
  // Called without Run, so Mirror does not reset the editor at each keystroke. The cell beneath is
  // updated by hand instead, and the range check covers a grdSigRow of 0, which gives r = -1.
  connect(txtSig_, &QLineEdit::textEdited, this, [this](const QString& t) {
    PanelSignalEdited(c_, t.toStdString());
    int r = c_.grdSigRow - 1;
    if (r >= 0 && r < grdSig_->rowCount()) SetCell(grdSig_, r, c_.grdSigCol, t);
  });
  connect(cmdAddSig_, &QPushButton::clicked, this, [this] { Run([=, this] { PanelAddSignal(c_); }); });
  connect(cmdDelSig_, &QPushButton::clicked, this, [this] { Run([=, this] { PanelDeleteSignal(c_); }); });
  connect(cboPlotType_, &QComboBox::textActivated, this,
          [this](const QString& t) { Run([=, this] { PanelPlotTypeChosen(c_, t.toStdString()); }); });
  connect(cboConnType_, &QComboBox::textActivated, this,
          [this](const QString& t) { Run([=, this] { PanelConnTypeChosen(c_, t.toStdString()); }); });
  connect(cboLogScale_, &QComboBox::textActivated, this,
          [this](const QString& t) { Run([=, this] { PanelLogScaleChosen(c_, t.toStdString()); }); });
  connect(cboViewMode_, &QComboBox::textActivated, this,
          [this](const QString& t) { Run([=, this] { PanelViewModeChosen(c_, t.toStdString()); }); });
}

void SignalPanelForm::BuildSymbolsTab(QWidget* page) {
  auto* grid = new QGridLayout(page);
  grdSymbDef_ = MakeGrid(page, "grdSymbDef", {500, 1100, 800, 800, 800},
                         {"Signal", "Name", "Line", "Symbol", "Color"});
  // The row count is fixed and the first column is written once; MirrorSymbolRow refreshes the
  // other four columns.
  grdSymbDef_->setRowCount(kMaxSignals);
  // Padded to two digits: r = 0 gives "01" and r = 9 gives "10".
  for (int r = 0; r < kMaxSignals; ++r) SetCell(grdSymbDef_, r, 0, QStringLiteral("%1").arg(r + 1, 2, 10, QChar('0')));
  // Six columns make three pairs of name and picture: line types in 0 and 1, symbols in 2 and 3,
  // colors in 4 and 5.
  grdTemp_ = MakeGrid(page, "grdTemp", std::vector<int>(6, 900), {});
  grdTemp_->setRowCount(14);
  // Per-item scrolling makes the scroll bar's value a column number, which is why Mirror can set
  // it straight from grdTempLeftCol.
  grdTemp_->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  picTemp_ = new QLabel(page);
  picTemp_->setObjectName(QStringLiteral("picTemp"));
  picTemp_->hide();
  auto* size = new QGroupBox(QStringLiteral("Symbol Size"), page);
  auto* sizeLayout = new QVBoxLayout(size);
  optLarge_ = new QRadioButton(QStringLiteral("Large"), size);
  optLarge_->setObjectName(QStringLiteral("optLarge"));
  optMedium_ = new QRadioButton(QStringLiteral("Medium"), size);
  optMedium_->setObjectName(QStringLiteral("optMedium"));
  optSmall_ = new QRadioButton(QStringLiteral("Small"), size);
  optSmall_->setObjectName(QStringLiteral("optSmall"));
  // The three buttons share a parent, so Qt keeps them exclusive.
  for (QRadioButton* o : {optLarge_, optMedium_, optSmall_}) sizeLayout->addWidget(o);
  chkGrid_ = new QCheckBox(QStringLiteral("Display Grid"), page);
  chkGrid_->setObjectName(QStringLiteral("chkGrid"));
  grid->addWidget(grdSymbDef_, 0, 0, 1, 2);
  grid->addWidget(grdTemp_, 1, 0, 2, 1);
  grid->addWidget(size, 1, 1);
  grid->addWidget(chkGrid_, 2, 1);

  connect(grdSymbDef_, &QTableWidget::cellClicked, this, [this](int r, int col) {
    Run([=, this] { PanelSymbolCellChosen(c_, r + 1, col); });
  });
  connect(grdTemp_, &QTableWidget::cellClicked, this,
          [this](int r, int col) { Run([=, this] { PanelPickerChosen(c_, r, col); }); });
  const std::pair<QRadioButton*, int> sizes[] = {{optLarge_, 4}, {optMedium_, 3}, {optSmall_, 2}};
  // One choice toggles two buttons, the old one off and the new one on. Only the "on" signal calls
  // the rule, and not when it comes from Mirror.
  for (const auto& [option, value] : sizes)
    connect(option, &QRadioButton::toggled, this, [this, value = value](bool on) {
      if (on && !mirroring_) Run([=, this] { PanelSymbolSizeChosen(c_, value); });
    });
  connect(chkGrid_, &QCheckBox::clicked, this, [this](bool on) { Run([=, this] { PanelShowGridChanged(c_, on); }); });
}

void SignalPanelForm::BuildGlobalTab(QWidget* page) {
  auto* grid = new QGridLayout(page);
  // Holds the address of each member pointer, so that the loop can create the box and store it in
  // the member in one step.
  struct Box { QLineEdit** box; const char* name; const char* label; };
  const Box boxes[] = {{&txtComment_, "txtComment", "Comment"}, {&txtDate_, "txtDate", "Date"},
                       {&txtTime_, "txtTime", "Time"}};
  int row = 0;
  for (const Box& b : boxes) {
    *b.box = new QLineEdit(page);
    (*b.box)->setObjectName(QString::fromLatin1(b.name));
    grid->addWidget(new QLabel(QString::fromLatin1(b.label), page), row, 0);
    grid->addWidget(*b.box, row++, 1);
  }
  grdGlobal_ = MakeGrid(page, "grdGlobal", {250, 2000, 500, 700}, {"#", "Caption", "#Sigs", "#Samps"});
  grdGlobal_->setRowCount(kMaxSlots);
  for (int r = 0; r < kMaxSlots; ++r) SetCell(grdGlobal_, r, 0, QStringLiteral("%1").arg(r + 1, 2, 10, QChar('0')));
  grid->addWidget(grdGlobal_, row, 0, 1, 2);
  // These three handlers only store the text in c_. Going through Run would have Mirror set the
  // box again and move the caret to its end.
  connect(txtComment_, &QLineEdit::textEdited, this,
          [this](const QString& t) { PanelCommentChanged(c_, t.toStdString()); });
  connect(txtDate_, &QLineEdit::textEdited, this, [this](const QString& t) { PanelDateChanged(c_, t.toStdString()); });
  connect(txtTime_, &QLineEdit::textEdited, this, [this](const QString& t) { PanelTimeChanged(c_, t.toStdString()); });
}

// The picker's pictures, drawn once on a white ground in a scale 100 units
// wide (symbols square, so that they are not stretched).
void SignalPanelForm::DrawPickerPictures() {
  const int w = TwipsToPixels(900) - 8;
  // Slightly smaller than the cell, which leaves a margin around the picture, but at least 12
  // pixels high so that the shapes stay readable.
  const int h = std::max(12, grdTemp_->verticalHeader()->defaultSectionSize() - 4);
  auto blank = [&] {
    QPixmap p(w, h);
    p.fill(Qt::white);
    return p;
  };
  // The index is the line type's number as well as its picker row. The last style draws nothing
  // and leaves a blank white picture.
  const Qt::PenStyle styles[kPickerLines] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                             Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
  for (int k = 0; k < kPickerLines; ++k) {
    QPixmap p = blank();
    QPainter painter(&p);
    painter.setPen(QPen(Qt::black, 1, styles[k]));
    painter.drawLine(0, h / 2, w, h / 2);
    linePictures_[static_cast<size_t>(k)] = p;
  }
  for (int k = 0; k < kPickerSymbols; ++k) {
    QPixmap p = blank();
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    // A square of side h in the middle, in units 0..100.
    painter.translate((w - h) / 2.0, 0);
    // Example with w = 52 and h = 26: the origin moves 13 pixels right and a unit becomes 0.26
    // pixel, so the point (50, 50) lands at (26, 13), the middle of the picture.
    painter.scale(h / 100.0, h / 100.0);
    auto line = [&](double x1, double y1, double x2, double y2) { painter.drawLine(QPointF(x1, y1), QPointF(x2, y2)); };
    switch (k) {
      case 0: painter.drawPoint(QPointF(50, 50)); break;
      case 1: painter.drawRect(QRectF(25, 25, 50, 50)); break;
      case 2: painter.drawEllipse(QPointF(50, 50), 25, 25); break;
      case 3: painter.drawPolygon(QPolygonF({QPointF(25, 75), QPointF(50, 25), QPointF(75, 75)})); break;
      case 4:
        painter.drawPolygon(QPolygonF({QPointF(25, 50), QPointF(50, 75), QPointF(75, 50), QPointF(50, 25)}));
        break;
      // Symbol 5 is the upright cross and 6 the diagonal one. Symbol 7 is both: it draws the
      // upright strokes, skips the break and falls into case 6.
      case 7:
      case 5:
        line(25, 50, 75, 50);
        line(50, 25, 50, 75);
        if (k == 5) break;
        [[fallthrough]];
      case 6:
        line(25, 25, 75, 75);
        line(25, 75, 75, 25);
        break;
      default: break;  // 8: none
    }
    symbolPictures_[static_cast<size_t>(k)] = p;
  }
  for (int k = 0; k < kPickerColors; ++k) {
    QPixmap p(w, h);
    // Color numbers start at 1 while the pictures are stored from 0, hence k + 1 here and in the
    // names below.
    p.fill(RgbColor(ColorValue(ColorName(k + 1), 0)));
    colorPictures_[static_cast<size_t>(k)] = p;
  }
  picTemp_->setPixmap(symbolPictures_[0]);
  // The picker's cells are filled once; Mirror only scrolls this grid. The row within a column
  // pair is the index of the picture, the same index MirrorSymbolRow looks up.
  for (int k = 0; k < kPickerLines; ++k) {
    SetCell(grdTemp_, k, 0, Q(LineTypeName(k)));
    SetCell(grdTemp_, k, 1, QString(), linePictures_[static_cast<size_t>(k)]);
  }
  for (int k = 0; k < kPickerSymbols; ++k) {
    SetCell(grdTemp_, k, 2, Q(PointTypeName(k)));
    SetCell(grdTemp_, k, 3, QString(), symbolPictures_[static_cast<size_t>(k)]);
  }
  for (int k = 0; k < kPickerColors; ++k) {
    SetCell(grdTemp_, k, 4, Q(ColorName(k + 1)));
    SetCell(grdTemp_, k, 5, QString(), colorPictures_[static_cast<size_t>(k)]);
  }
  DrawStatusPictures();
}

// The Stat column's pictures, small enough for its 310 twips: none, a
// green check (checked), a red cross (error), a blue pencil stroke
// (edited), a filled blue dot (evaluated) and a grey table (data).
void SignalPanelForm::DrawStatusPictures() {
  // Kept between 8 and 14 pixels. If 310 twips come to 18 pixels, the side is 12; at 24 pixels it
  // would be 18 and is cut to 14.
  const int side = std::max(8, std::min(TwipsToPixels(310) - 6, 14));
  for (size_t k = 0; k < statusPictures_.size(); ++k) {
    QPixmap p(side, side);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes below are given on a grid of 14 by 14 units, whatever the real side is.
    painter.scale(side / 14.0, side / 14.0);
    // The array index is the RowPicture value. MirrorEquations uses the same value for the picture
    // and for its tool tip, so a new value needs an entry in both places.
    switch (static_cast<RowPicture>(k)) {
      case RowPicture::Check:
        painter.setPen(QPen(QColor(0, 140, 0), 2.2));
        painter.drawPolyline(QPolygonF({QPointF(2, 7), QPointF(6, 11), QPointF(12, 3)}));
        break;
      case RowPicture::Error:
        painter.setPen(QPen(QColor(200, 0, 0), 2.2));
        painter.drawLine(QPointF(3, 3), QPointF(11, 11));
        painter.drawLine(QPointF(3, 11), QPointF(11, 3));
        break;
      case RowPicture::Edit:
        painter.setPen(QPen(QColor(0, 0, 180), 2.5));
        painter.drawLine(QPointF(3, 11), QPointF(11, 3));
        break;
      case RowPicture::Eval:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 90, 200));
        painter.drawEllipse(QPointF(7, 7), 4.5, 4.5);
        break;
      case RowPicture::Data:
        painter.setPen(QPen(QColor(90, 90, 90), 1.2));
        painter.drawRect(QRectF(2, 2, 10, 10));
        painter.drawLine(QPointF(2, 6), QPointF(12, 6));
        painter.drawLine(QPointF(7, 2), QPointF(7, 12));
        break;
      case RowPicture::None:
        break;
    }
    // Ended before the pixmap is stored, so that no painter is active on it while it is copied.
    painter.end();
    // Entry 0 is a null pixmap rather than a transparent one, so SetCell clears the cell's
    // decoration.
    statusPictures_[k] = k == 0 ? QPixmap() : p;
  }
}

// The gate for rules that are followed by a full refresh. Calls made while Mirror is writing are
// ignored, since they only echo the state. A rule may open a message box whose event loop delivers
// further signals; busy_ keeps those from changing c_ halfway through the rule.
void SignalPanelForm::Run(const std::function<void()>& rule) {
  if (mirroring_) return;
  if (busy_) {
    // Coming to the front lets pending events run, among them the click
    // that brought the panel there: that click counts once the panel is
    // up to date. Anything else that arrives while a rule runs (an
    // evaluation, a message box's closing) is dropped.
    if (activating_) pending_ = rule;
    return;
  }
  busy_ = true;
  rule();
  busy_ = false;
  // A rule can close the panel by clearing c_.visible; the window is then hidden without being
  // refreshed.
  if (c_.visible) Mirror();
  else hide();
}

// The row counts from 1, as in c_.grdSymbDef, and is written to grid row - 1.
void SignalPanelForm::MirrorSymbolRow(int row) {
  const SymbolGridRow& s = c_.grdSymbDef[static_cast<size_t>(row)];
  // An index outside the picture array, such as -1, gives a null pixmap and so an empty cell.
  auto pick = [](const auto& pictures, int k) {
    return k >= 0 && k < static_cast<int>(pictures.size()) ? pictures[static_cast<size_t>(k)] : QPixmap();
  };
  SetCell(grdSymbDef_, row - 1, kSymbName, Q(s.name));
  SetCell(grdSymbDef_, row - 1, kSymbLine, QString(), pick(linePictures_, s.line));
  SetCell(grdSymbDef_, row - 1, kSymbSymbol, QString(), pick(symbolPictures_, s.symbol));
  SetCell(grdSymbDef_, row - 1, kSymbColor, QString(), pick(colorPictures_, s.color));
}

// Writes the whole of c_ to the widgets and reads nothing back from them. It can therefore be
// called at any time to bring the panel up to date, but text that has not yet reached c_ would be
// lost.
void SignalPanelForm::Mirror() {
  // Must be set before the first write: filling lists, checking buttons and changing pages all
  // emit signals that would otherwise run rules on a half-written panel.
  mirroring_ = true;
  cboWindow_->clear();
  for (const std::string& item : c_.cboWindowItems) cboWindow_->addItem(Q(item));
  cboWindow_->setCurrentIndex(c_.cboWindow);
  cboWindow_->setProperty("Tag", Q(c_.cboWindowTag));
  cboWindow_->setEnabled(c_.cboWindowEnabled);
  setProperty("Tag", Q(c_.tag));
  cmdAddWindow_->setText(Q(c_.cmdAddWindowCaption));
  cmdAddWindow_->setEnabled(c_.cmdAddWindowEnabled);
  cmdRedraw_->setEnabled(c_.cmdRedrawEnabled);
  tabControl_->setCurrentIndex(c_.tab);
  // Starts at 1, so the Header page can always be reached. Disabling the current page makes Qt
  // move to another one, which is not recorded in c_.tab because mirroring_ is set.
  for (int t = 1; t < tabControl_->count(); ++t) tabControl_->setTabEnabled(t, c_.tabsEnabled);
  for (QWidget* w : std::initializer_list<QWidget*>{txtCaption_, grdSig_, cmdAddSig_, cmdDelSig_, cboPlotType_,
                                                    cboConnType_, cboLogScale_, cboViewMode_})
    w->setEnabled(c_.headerEnabled);
  // The loop above has given both buttons the general state. Their own flags count only while the
  // header is enabled; otherwise they stay off.
  if (c_.headerEnabled) {
    cmdAddSig_->setEnabled(c_.cmdAddSigEnabled);
    cmdDelSig_->setEnabled(c_.cmdDelSigEnabled);
  }
  txtCaption_->setText(Q(c_.txtCaption));
  // This table is stored from index 0, unlike the symbol, global and equation tables, whose entry
  // 0 is skipped.
  grdSig_->setRowCount(static_cast<int>(c_.grdSig.size()));
  for (int r = 0; r < static_cast<int>(c_.grdSig.size()); ++r)
    for (int col = 0; col < 3; ++col) SetCell(grdSig_, r, col, Q(c_.grdSig[static_cast<size_t>(r)][static_cast<size_t>(col)]));
  struct Shown { QComboBox* list; const std::string* text; };
  // A text that matches no entry gives index -1, and the list then shows no choice.
  for (const Shown& s : {Shown{cboPlotType_, &c_.cboPlotType}, Shown{cboConnType_, &c_.cboConnType},
                         Shown{cboLogScale_, &c_.cboLogScale}, Shown{cboViewMode_, &c_.cboViewMode}})
    s.list->setCurrentIndex(s.list->findText(Q(*s.text), Qt::MatchExactly));
  // Comes after the rows are set, because the editor is placed by the row count and the cell's
  // rectangle.
  PlaceSignalEditor();
  for (int r = 1; r <= kMaxSignals; ++r) MirrorSymbolRow(r);
  grdTemp_->horizontalScrollBar()->setValue(c_.grdTempLeftCol);
  grdTemp_->setProperty("LeftCol", c_.grdTempLeftCol);
  // Qt does not uncheck the checked button of an exclusive group directly; it goes off when
  // another is checked. So the flag that is true decides here, and with all three false the
  // earlier choice would stay.
  optLarge_->setChecked(c_.optLarge);
  optMedium_->setChecked(c_.optMedium);
  optSmall_->setChecked(c_.optSmall);
  chkGrid_->setChecked(c_.chkGrid);
  txtComment_->setText(Q(c_.txtComment));
  txtDate_->setText(Q(c_.txtDate));
  txtTime_->setText(Q(c_.txtTime));
  // Entry 0 is skipped: slot 1 goes to grid row 0. The number column was filled when the tab was
  // built.
  for (int s = 1; s <= kMaxSlots; ++s) {
    const GlobalGridRow& g = c_.grdGlobal[static_cast<size_t>(s)];
    SetCell(grdGlobal_, s - 1, 1, Q(g.caption));
    SetCell(grdGlobal_, s - 1, 2, Q(g.signalCount));
    SetCell(grdGlobal_, s - 1, 3, Q(g.sampleCount));
  }
  // Still under mirroring_, because refilling the history box emits editTextChanged and the
  // equation editor may receive the focus.
  MirrorEquations();
  mirroring_ = false;
}

// The editor lies over the selected cell with the cell's size (the column
// 20 twips wider), the caret at the end of its text.
void SignalPanelForm::PlaceSignalEditor() {
  int r = c_.grdSigRow - 1;
  // Covers a hidden editor, no selected row (grdSigRow 0 gives -1) and a row that no longer exists
  // after a signal was deleted.
  if (!c_.txtSigVisible || r < 0 || r >= grdSig_->rowCount()) {
    txtSig_->hide();
    return;
  }
  QRect cell = grdSig_->visualRect(grdSig_->model()->index(r, c_.grdSigCol));
  txtSig_->setGeometry(cell.x(), cell.y(), cell.width() + TwipsToPixels(20), cell.height());
  txtSig_->setText(Q(c_.txtSig));
  txtSig_->show();
  txtSig_->setFocus();
  txtSig_->end(false);
}

// Returning true consumes the event. The special cases of the equation editor come first, then
// everything but key presses goes to the base class. Keys are next sorted by widget, and what
// remains at the end belongs to the five list boxes.
bool SignalPanelForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == txtEqn_ && e->type() == QEvent::MouseButtonDblClick) {
    // Consumed, so the line edit does not also select the word under the mouse.
    Run([=, this] { EqnEditorDoubleClicked(c_); });
    return true;
  }
  // Runs the rule without Mirror, which would rewrite the panel and set the focus again while the
  // focus is changing. Only the four enabled states are copied. The event is not consumed, so the
  // editor still gets its focus.
  if (watched == txtEqn_ && e->type() == QEvent::FocusIn && !busy_ && !mirroring_) {
    EqnEditorFocused(c_);
    chkData_->setEnabled(c_.eqn.chkDataEnabled);
    cmdEval_->setEnabled(c_.eqn.cmdEvalEnabled);
    cmdCopyToHist_->setEnabled(c_.eqn.cmdCopyToHistEnabled);
    cmdCopyToEqn_->setEnabled(c_.eqn.cmdCopyToEqnEnabled);
  }
  if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, e);
  auto* key = static_cast<QKeyEvent*>(e);
  const QString text = key->text();
  if (watched == txtEqn_) return false;
  if (watched == txtNumSamp_) {
    // Up adds a step and Down takes one away; other keys are left to the text box.
    if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) return false;
    const int direction = key->key() == Qt::Key_Up ? 1 : -1;
    Run([=, this] { EqnNumSampStep(c_, direction); });
    return true;
  }
  // The rule is told of the key by the number 46. The press is consumed, so Delete does not also
  // remove a character from the box's text.
  if (watched == cboEqnHist_ && key->key() == Qt::Key_Delete) {
    Run([=, this] { EqnHistoryKeyDown(c_, 46); });
    return true;
  }
  if (watched == txtCaption_ || watched == txtSig_) {
    if (text.size() == 1 && HeaderKeyFilter(text[0].unicode()) != text[0].unicode()) {
      // A separator typed: an underscore goes in instead.
      QKeyEvent underscore(QEvent::KeyPress, Qt::Key_Underscore, key->modifiers(), QStringLiteral("_"));
      // The substitute passes through this same filter, so HeaderKeyFilter must leave an
      // underscore unchanged or this would call itself without end. sendEvent works at once, which
      // allows the event to live on the stack.
      QCoreApplication::sendEvent(watched, &underscore);
      return true;
    }
    return false;
  }
  // Keys without a single character, such as the arrows, are passed as 0.
  int ch = text.size() == 1 ? text[0].unicode() : 0;
  // Ctrl+X and Ctrl+Y are given their control codes, 24 and 25 for the 24th and 25th letters,
  // whatever text the platform puts in the event.
  if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_X) ch = 24;
  if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_Y) ch = 25;
  return PanelListKeySwallowed(ch);
}

void SignalPanelForm::BuildEquationsTab(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  grdEqn_ = MakeGrid(page, "grdEqn", {280, 700, 310, 4000}, {"Sig", "Name", "Stat", "Equation"});
  grdEqn_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(grdEqn_, 1);
  // One editor serves all rows. MirrorEquations moves it over the Equation cell of the selected
  // row, in the viewport's coordinates.
  txtEqn_ = new QLineEdit(grdEqn_->viewport());
  txtEqn_->setObjectName(QStringLiteral("txtEqn"));
  // A right click then emits a signal in place of the usual edit menu; it is connected to
  // EqnShowRpn below.
  txtEqn_->setContextMenuPolicy(Qt::CustomContextMenu);
  txtEqn_->installEventFilter(this);
  txtEqn_->hide();
  auto* history = new QHBoxLayout;
  cboEqnHist_ = MakeList(page, "cboEqnHist");
  cboEqnHist_->setEditable(true);
  cboEqnHist_->installEventFilter(this);
  cmdCopyToEqn_ = new QPushButton(QStringLiteral("Copy to Equations"), page);
  cmdCopyToEqn_->setObjectName(QStringLiteral("cmdCopyToEqn"));
  cmdCopyToHist_ = new QPushButton(QStringLiteral("Copy to History"), page);
  cmdCopyToHist_->setObjectName(QStringLiteral("cmdCopyToHist"));
  cmdEqnHistDel_ = new QPushButton(QStringLiteral("Delete"), page);
  cmdEqnHistDel_->setObjectName(QStringLiteral("cmdEqnHistDel"));
  chkData_ = new QCheckBox(QStringLiteral("Data"), page);
  chkData_->setObjectName(QStringLiteral("chkData"));
  history->addWidget(cboEqnHist_, 1);
  history->addWidget(cmdCopyToEqn_);
  history->addWidget(cmdCopyToHist_);
  history->addWidget(cmdEqnHistDel_);
  layout->addLayout(history);
  auto* bottom = new QHBoxLayout;
  auto* frame = new QGroupBox(QStringLiteral("Number of points:"), page);
  frame->setObjectName(QStringLiteral("fraNumSamp"));
  auto* points = new QHBoxLayout(frame);
  txtNumSamp_ = new QLineEdit(frame);
  txtNumSamp_->setObjectName(QStringLiteral("txtNumSamp"));
  // These three buttons are exclusive through their common parent, the frame.
  optHold_ = new QRadioButton(QStringLiteral("Hold"), frame);
  optHold_->setObjectName(QStringLiteral("optHold"));
  optTrim_ = new QRadioButton(QStringLiteral("Trim"), frame);
  optTrim_->setObjectName(QStringLiteral("optTrim"));
  optPad_ = new QRadioButton(QStringLiteral("Pad"), frame);
  optPad_->setObjectName(QStringLiteral("optPad"));
  for (QWidget* w : std::initializer_list<QWidget*>{txtNumSamp_, optHold_, optTrim_, optPad_}) points->addWidget(w);
  cmdEval_ = new QPushButton(QStringLiteral("E&valuate"), page);
  cmdEval_->setObjectName(QStringLiteral("cmdEval"));
  bottom->addWidget(chkData_);
  bottom->addWidget(frame, 1);
  bottom->addWidget(cmdEval_);
  layout->addLayout(bottom);

  connect(grdEqn_, &QTableWidget::cellClicked, this, [this](int r, int col) {
    Run([=, this] { EqnCellSelected(c_, r + 1, col); });
  });
  // Works without Run for the same reason as the signal editor: the text and caret must stay as
  // typed. The key rule goes before the change rule, and chkDataEnabled is read after both.
  connect(txtEqn_, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (mirroring_) return;
    EqnEditorKeyPressed(c_);
    EqnEditorChanged(c_, t.toStdString());
    // The cell follows the editor, and an edit enables the Data check.
    if (int r = c_.eqn.grdEqnRow - 1; r >= 0 && r < grdEqn_->rowCount()) SetCell(grdEqn_, r, kEqnColumn, t);
    chkData_->setEnabled(c_.eqn.chkDataEnabled);
  });
  connect(txtEqn_, &QWidget::customContextMenuRequested, this, [this] { Run([=, this] { EqnShowRpn(c_); }); });
  txtNumSamp_->installEventFilter(this);
  // The comparison is made against c_.txtNumSamp after the rule has run, so it shows whether the
  // rule accepted the text. Setting the box from code does not emit textEdited, and the handler is
  // not entered again.
  connect(txtNumSamp_, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (mirroring_) return;
    EqnNumSampTyped(c_, t.toStdString());
    // Only a corrected count is written back, so typing keeps its caret.
    if (Q(c_.txtNumSamp) != t) txtNumSamp_->setText(Q(c_.txtNumSamp));
  });
  connect(chkData_, &QCheckBox::clicked, this, [this](bool on) { Run([=, this] { EqnDataClicked(c_, on); }); });
  // The last argument is the rule's number: 0 for Hold, 1 for Trim and 2 for Pad.
  connect(optHold_, &QRadioButton::clicked, this, [this] { Run([=, this] { EqnPointsRuleChosen(c_, 0); }); });
  connect(optTrim_, &QRadioButton::clicked, this, [this] { Run([=, this] { EqnPointsRuleChosen(c_, 1); }); });
  connect(optPad_, &QRadioButton::clicked, this, [this] { Run([=, this] { EqnPointsRuleChosen(c_, 2); }); });
  connect(cboEqnHist_, qOverload<int>(&QComboBox::activated), this,
          [this](int i) { Run([=, this] { EqnHistoryClicked(c_, i); }); });
  // Unlike activated, this signal also comes when code changes the text, so the mirroring_ check
  // is needed. The rule runs without Mirror, which would clear and refill the list during typing.
  connect(cboEqnHist_, &QComboBox::editTextChanged, this,
          [this](const QString& t) { if (!mirroring_) EqnHistoryTyped(c_, t.toStdString()); });
  connect(cmdCopyToEqn_, &QPushButton::clicked, this, [this] { Run([=, this] { EqnCopyToEquations(c_); }); });
  connect(cmdCopyToHist_, &QPushButton::clicked, this, [this] { Run([=, this] { EqnCopyToHistory(c_); }); });
  connect(cmdEqnHistDel_, &QPushButton::clicked, this, [this] { Run([=, this] { EqnHistoryDelete(c_); }); });
  connect(cmdEval_, &QPushButton::clicked, this, [this] { Run([=, this] { EvaluateEquations(c_); }); });
}

// Called by Mirror, which has mirroring_ set; the history box's handler relies on that.
void SignalPanelForm::MirrorEquations() {
  const EquationsTab& t = c_.eqn;
  // Entry 0 of the table has no row in the grid: 9 entries give 8 rows. The lower limit covers an
  // empty table, which would give -1.
  grdEqn_->setRowCount(std::max(0, static_cast<int>(t.grdEqn.size()) - 1));
  for (size_t r = 1; r < t.grdEqn.size(); ++r) {
    const EquationGridRow& row = t.grdEqn[r];
    const int g = static_cast<int>(r) - 1;
    SetCell(grdEqn_, g, 0, Q(row.signal));
    SetCell(grdEqn_, g, 1, Q(row.name));
    // The Stat cell shows a picture; its name stays as the tool tip.
    static const char* const marks[] = {"", "ok", "err", "edit", "eval", "data"};
    const int mark = static_cast<int>(row.picture);
    SetCell(grdEqn_, g, 2, QString(), statusPictures_[static_cast<size_t>(mark)]);
    // The item exists for certain, because SetCell on the line before creates it when it is
    // missing.
    grdEqn_->item(g, 2)->setToolTip(QString::fromLatin1(marks[mark]));
    SetCell(grdEqn_, g, kEqnColumn, Q(row.equation));
  }
  grdEqn_->setProperty("Tag", Q(t.grdEqnTag));
  const int r = t.grdEqnRow - 1;
  if (t.txtEqnVisible && r >= 0 && r < grdEqn_->rowCount()) {
    QRect cell = grdEqn_->visualRect(grdEqn_->model()->index(r, kEqnColumn));
    txtEqn_->setGeometry(cell);
    // Setting the text moves the caret to the end, so an unchanged text is left alone and the
    // caret keeps its place.
    if (txtEqn_->text() != Q(t.txtEqn)) txtEqn_->setText(Q(t.txtEqn));
    txtEqn_->show();
    txtEqn_->setFocus();
  } else {
    txtEqn_->hide();
  }
  chkData_->setChecked(t.chkData);
  chkData_->setEnabled(t.chkDataEnabled);
  cboEqnHist_->clear();
  for (const std::string& item : t.cboEqnHistItems) cboEqnHist_->addItem(Q(item));
  // The index goes first because selecting an entry replaces the edit text. The text from c_ is
  // then put over it, which keeps an equation that was typed but is not in the list.
  cboEqnHist_->setCurrentIndex(t.cboEqnHistIndex);
  cboEqnHist_->setEditText(Q(t.cboEqnHist));
  cmdCopyToEqn_->setEnabled(t.cmdCopyToEqnEnabled);
  cmdCopyToHist_->setEnabled(t.cmdCopyToHistEnabled);
  cmdEval_->setEnabled(t.cmdEvalEnabled);
  txtNumSamp_->setText(Q(c_.txtNumSamp));
  txtNumSamp_->setProperty("Tag", Q(t.txtNumSampTag));
  // As with the symbol sizes, the flag that is true decides, and checking its button turns the
  // others off.
  optHold_->setChecked(t.optHold);
  optTrim_->setChecked(t.optTrim);
  optPad_->setChecked(t.optPad);
}

void SignalPanelForm::Activate() {
  // The tool bar's help pop-up has nothing to say over the panel.
  if (main_ && main_->toolHelp()) main_->toolHelp()->Off();
  // While this is set, Run stores a rule that arrives during the activation instead of dropping
  // it. Only one is held, and a later one replaces it.
  activating_ = true;
  Run([this] { PanelActivate(c_); });
  activating_ = false;
  // The kept click runs after both busy_ and activating_ are off, so it acts on the refreshed
  // state and nothing further is queued behind it. pending_ is emptied by hand because a
  // moved-from std::function has no guaranteed content.
  if (std::function<void()> click = std::move(pending_)) {
    pending_ = nullptr;
    Run(click);
  }
}

// The widgets are refreshed before the window appears, so no old state is shown. The activation
// event can call Activate as well, so PanelActivate must bear running twice for one opening.
void SignalPanelForm::ShowFront() {
  Mirror();
  show();
  raise();
  activateWindow();
  Activate();
}

void SignalPanelForm::Open(int tab) {
  PanelOpen(c_, tab);
  ShowFront();
}

void SignalPanelForm::OpenForNewWindow() {
  PanelOpenForNewWindow(c_);
  // The rule decides whether the panel is shown; if c_.visible is false, only the state has
  // changed.
  if (c_.visible) ShowFront();
}

bool SignalPanelForm::event(QEvent* e) {
  // A rule's message box takes the activation away and gives it back. Both changes are ignored
  // while busy_ is set, so the rule's state is not disturbed.
  if (e->type() == QEvent::WindowActivate && isVisible() && !busy_) Activate();
  if (e->type() == QEvent::WindowDeactivate && !busy_) {
    PanelDeactivate(c_);
    // Called after the rule so that the signal editor follows c_.txtSigVisible. The equation
    // editor is hidden regardless and returns with the next Mirror if c_ still has it visible.
    PlaceSignalEditor();
    txtEqn_->hide();
  }
  return QWidget::event(e);
}

void SignalPanelForm::closeEvent(QCloseEvent* e) {
  // Closing is refused while a rule runs, since that rule is still working on c_.
  if (busy_) {
    e->ignore();
    return;
  }
  // Does by hand what Run does, but always refreshes, because the accepted event hides the window
  // itself. With busy_ set, signals raised during PanelClose cannot start another rule.
  busy_ = true;
  PanelClose(c_);
  busy_ = false;
  Mirror();
  e->accept();  // hides the panel; it stays for its next opening
}

void SignalPanelForm::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  // Moves of the hidden panel, such as the one in the constructor, are not recorded.
  if (!isVisible()) return;
  // The record holds 16-bit twips: a place beyond them is kept at the edge.
  auto twips = [](int px) { return static_cast<int16_t>(std::clamp(PixelsToTwips(px), -32768, 32767)); };
  // The limit is applied before the conversion to 16 bits: 40000 twips is stored as 32767, where a
  // plain conversion would wrap to -25536. The constructor turns these values back into pixels.
  AppState.panelLeft = twips(pos().x());
  AppState.panelTop = twips(pos().y());
}

// One panel serves the whole program. `main` becomes its parent when it is created and is ignored
// while the panel exists.
void ShowSignalPanel(MainWindow* main, int tab) {
  if (!g_panel) g_panel = new SignalPanelForm(main);
  g_panel->Open(tab);
}

// Creates the panel even if the rule then leaves it hidden, because the rule works on the panel's
// own state.
void ShowSignalPanelForNewWindow(MainWindow* main) {
  if (!g_panel) g_panel = new SignalPanelForm(main);
  g_panel->OpenForNewWindow();
}

// Null until one of the two functions above has created the panel, and again once it is deleted,
// so callers must check.
SignalPanelForm* SignalPanelWidget() { return g_panel; }
