#include "forms/options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/commands.h"
#include "core/globals.h"
#include "workbench/startup.h"
#include "core/status.h"
#include "forms/main_window.h"
#include "forms/status_panel.h"
#include "forms/tool_help.h"
#include "forms/twips.h"
#include "platform/platform.h"
#include "plot/draw_context.h"

namespace {

// A QPointer turns null by itself when the dialog is deleted, so no dangling pointer stays behind
// after ShowOptionsDialog.
QPointer<OptionsDialog> g_dialog;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Returns the pointer it was given with its own type, so a control can be created, named and
// assigned in one expression.
template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QLineEdit* Box(QWidget* parent, const char* name) { return Named(new QLineEdit(parent), name); }

// A row of a grid: the caption, then the control.
void Row(QGridLayout* grid, int row, const QString& caption, QWidget* control) {
  // The label's parent comes from the grid, so the grid must already be installed on its widget
  // when a row is added.
  auto* label = new QLabel(caption, grid->parentWidget());
  label->setBuddy(control);
  grid->addWidget(label, row, 0);
  grid->addWidget(control, row, 1);
}

// The character a key press types: Ctrl+letter is its control character.
int KeyCharacter(const QKeyEvent* e) {
  // Worked out from the key code, not from the event's text: Ctrl+A gives 1, Ctrl+C gives 3 and
  // Ctrl+Z gives 26.
  if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
    return e->key() - Qt::Key_A + 1;
  // Keys that type nothing, such as the arrows, give 0.
  return e->text().isEmpty() ? 0 : e->text().at(0).unicode();
}

// Clearing and refilling changes the current item and so emits signals; Mirror blocks them around
// its calls.
void SetItems(QComboBox* box, const std::vector<std::string>& items) {
  box->clear();
  for (const auto& s : items) box->addItem(Q(s));
}

std::vector<std::string> Items(const QComboBox* box) {
  std::vector<std::string> items;
  for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
  return items;
}

}  // namespace

// Only the controls are made here. Their values come with showEvent, so the dialog is filled
// afresh each time it is shown.
OptionsDialog::OptionsDialog(MainWindow* main) : QDialog(main), main_(main) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(QStringLiteral("Vantorel - Options"));
  setModal(true);
  Build();
}

// Creates the tabs and their controls without values. The widgets belong to their Qt parents and
// go with the dialog, so the member pointers need no deletion.
void OptionsDialog::Build() {
  auto* outer = new QVBoxLayout(this);
  tabs_ = Named(new QTabWidget(this), "TabOptions");
  outer->addWidget(tabs_);

  // --- Display --------------------------------------------------------
  auto* display = new QWidget(tabs_);
  auto* dg = new QGridLayout(display);
  txtNumDigits_ = Box(display, "txtNumDigits");
  txtNumLegChars_ = Box(display, "txtNumLegChars");
  txtNumGrids_ = Box(display, "txtNumGrids");
  txtPlotWidth_ = Box(display, "txtPlotWidth");
  txtNumSpline_ = Box(display, "txtNumSpline");
  Row(dg, 0, QStringLiteral("Maximum number of Digits Displayed"), txtNumDigits_);
  Row(dg, 1, QStringLiteral("Max number of characters displayed in ledgend"), txtNumLegChars_);
  Row(dg, 2, QStringLiteral("Maximum number of Grid Lines"), txtNumGrids_);
  Row(dg, 3, QStringLiteral("Line Width"), txtPlotWidth_);
  Row(dg, 4, QStringLiteral("Number of points in Cubic Spline interpolation"), txtNumSpline_);
  chkLegUnits_ = Named(new QCheckBox(QStringLiteral("Display (units) with signal names in the Legend"), display),
                       "chkLegUnits");
  chkPolarAxis_ = Named(new QCheckBox(QStringLiteral("Display radial Polar Axis "), display), "chkPolarAxis");
  dg->addWidget(chkLegUnits_, 5, 0, 1, 2);
  dg->addWidget(chkPolarAxis_, 6, 0, 1, 2);
  dg->setRowStretch(7, 1);
  tabs_->addTab(display, QStringLiteral("&Display"));

  // --- Fonts & Colors ---------------------------------------------------
  auto* fonts = new QWidget(tabs_);
  auto* fl = new QVBoxLayout(fonts);
  auto* fraFont = Named(new QGroupBox(QStringLiteral("Font"), fonts), "fraFont");
  auto* ffg = new QGridLayout(fraFont);
  cboFontName_ = Named(new QComboBox(fraFont), "cboFontName");
  cboFontSize_ = Named(new QComboBox(fraFont), "cboFontSize");
  // Editable, so that a size outside the list can be typed. NoInsert keeps such a text from
  // joining the items, which Gather hands back as fontSizes.
  cboFontSize_->setEditable(true);
  cboFontSize_->setInsertPolicy(QComboBox::NoInsert);
  Row(ffg, 0, QStringLiteral("Name"), cboFontName_);
  Row(ffg, 1, QStringLiteral("Size"), cboFontSize_);
  fl->addWidget(fraFont);
  auto* fraColor = Named(new QGroupBox(QStringLiteral("Color"), fonts), "fraColor");
  auto* fcg = new QGridLayout(fraColor);
  cboGridColor_ = Named(new QComboBox(fraColor), "cboGridColor");
  cboPlotColor_ = Named(new QComboBox(fraColor), "cboPlotColor");
  Row(fcg, 0, QStringLiteral("Grid"), cboGridColor_);
  Row(fcg, 1, QStringLiteral("Background"), cboPlotColor_);
  fl->addWidget(fraColor);
  auto* fraPrinter = Named(new QGroupBox(QStringLiteral("Printer"), fonts), "fraPrinter");
  auto* fpg = new QGridLayout(fraPrinter);
  txtWinGap_ = Box(fraPrinter, "txtWinGap");
  txtPhyMar_ = Box(fraPrinter, "txtPhyMar");
  Row(fpg, 0, QStringLiteral("Window Gap"), txtWinGap_);
  Row(fpg, 1, QStringLiteral("Physical Margin"), txtPhyMar_);
  fl->addWidget(fraPrinter);
  fl->addStretch(1);
  // The doubled ampersand displays a single one; the first "&" marks F as the shortcut.
  tabs_->addTab(fonts, QStringLiteral("&Fonts && Colors"));
  // These three lists can only be chosen from, and their key presses pass through eventFilter. The
  // size box is left out because the user types in it.
  for (QComboBox* list : {cboFontName_, cboGridColor_, cboPlotColor_}) list->installEventFilter(this);

  // --- Editor Cmd -------------------------------------------------------
  auto* editor = new QWidget(tabs_);
  auto* el = new QVBoxLayout(editor);
  auto* fraEdit = Named(new QGroupBox(QStringLiteral("Data File Editor:"), editor), "fraEdit");
  auto* feg = new QGridLayout(fraEdit);
  txtEditApp_ = Box(fraEdit, "txtEditApp");
  txtEditSendKeys_ = Box(fraEdit, "txtEditSendKeys");
  Row(feg, 0, QStringLiteral("Comand Line"), txtEditApp_);
  Row(feg, 1, QStringLiteral("Send Keys"), txtEditSendKeys_);
  el->addWidget(fraEdit);
  auto* fraBuild = Named(new QGroupBox(QStringLiteral("Data File Builder:"), editor), "fraBuild");
  auto* fbg = new QGridLayout(fraBuild);
  txtBuildApp_ = Box(fraBuild, "txtBuildApp");
  txtBuildSendKeys_ = Box(fraBuild, "txtBuildSendKeys");
  Row(fbg, 0, QStringLiteral("Comand Line"), txtBuildApp_);
  Row(fbg, 1, QStringLiteral("Send Keys"), txtBuildSendKeys_);
  el->addWidget(fraBuild);
  el->addStretch(1);
  tabs_->addTab(editor, QStringLiteral("&Editor Cmd"));

  // --- Interaction ------------------------------------------------------
  auto* inter = new QWidget(tabs_);
  auto* il = new QVBoxLayout(inter);
  chkToolTips_ = Named(new QCheckBox(QStringLiteral("Enable Tool Tips "), inter), "chkToolTips");
  chkConfermDel_ = Named(new QCheckBox(QStringLiteral("Conferm Window Deletes"), inter), "chkConfermDel");
  il->addWidget(chkToolTips_);
  il->addWidget(chkConfermDel_);
  auto* fraMarker = Named(new QGroupBox(QStringLiteral("Signal Marker:"), inter), "fraMarker");
  auto* fmg = new QGridLayout(fraMarker);
  txtMarkerWidth_ = Box(fraMarker, "txtMarkerWidth");
  txtMarkerKey_ = Box(fraMarker, "txtMarkerKey");
  Row(fmg, 0, QStringLiteral("Width"), txtMarkerWidth_);
  Row(fmg, 1, QStringLiteral("Key Code"), txtMarkerKey_);
  // The two radio buttons share this box as their parent, which is what makes Qt keep them
  // mutually exclusive.
  auto* fraType = Named(new QGroupBox(QStringLiteral("Type:"), fraMarker), "fraType");
  auto* ftl = new QVBoxLayout(fraType);
  optCircle_ = Named(new QRadioButton(QStringLiteral("Small Circle"), fraType), "optCircle");
  optCross_ = Named(new QRadioButton(QStringLiteral("X,Y Cross"), fraType), "optCross");
  ftl->addWidget(optCircle_);
  ftl->addWidget(optCross_);
  fmg->addWidget(fraType, 2, 0, 1, 2);
  il->addWidget(fraMarker);
  il->addStretch(1);
  tabs_->addTab(inter, QStringLiteral("&Interaction"));

  // --- Close ------------------------------------------------------------
  auto* close = new QWidget(tabs_);
  auto* cl = new QVBoxLayout(close);
  cmdOK_ = Named(new QPushButton(QStringLiteral("&Save Changes"), close), "cmdOK");
  command1_ = Named(new QPushButton(QStringLiteral("&Cancel Changes"), close), "Command1");
  command2_ = Named(new QPushButton(QStringLiteral("Restore All Options"), close), "Command2");
  command2_->setVisible(false);
  for (QPushButton* b : {cmdOK_, command1_, command2_}) {
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them.
    b->setAutoDefault(false);
    cl->addWidget(b);
  }
  cl->addStretch(1);
  tabs_->addTab(close, QStringLiteral("&Close"));

  connect(cmdOK_, &QPushButton::clicked, this, &OptionsDialog::SaveChanges);
  connect(command1_, &QPushButton::clicked, this, &QDialog::reject);
  // textActivated is emitted for the user's own choice and not for changes made by code, so
  // setting the boxes in ShowActualFont does not call these slots again.
  connect(cboFontName_, &QComboBox::textActivated, this, &OptionsDialog::FontNameChosen);
  connect(cboFontSize_, &QComboBox::textActivated, this, &OptionsDialog::FontSizeChosen);
}

void OptionsDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Load();
}

void OptionsDialog::Load() {
  PUi().SetBusyPointer(true);
  if (main_ && main_->toolHelp()) main_->toolHelp()->Off();
  // Lines up with the main window's left edge, 330 twips below its top: 22 pixels at 96 dpi, where
  // a pixel is 15 twips.
  if (main_) move(main_->frameGeometry().left(), main_->frameGeometry().top() + TwipsToPixels(330));
  // The status label's font is the one being edited; the dialog's own font only stands in when
  // there is no main window.
  QFont font = main_ ? main_->statusPanel()->label()->font() : this->font();
  OptionsControls c;
  // QFontInfo gives the family really in use, which can differ from the requested one, while the
  // size is the requested one. The name list is made from both the screen's and the printer's
  // families.
  LoadOptionsControls(c, FontSpec{QFontInfo(font).family().toStdString(), font.pointSizeF(), false},
                      PrintableFontNames(ScreenFontFamilies(), PrinterFontFamilies()));
  Mirror(c);
  SetStatusText(kEditOptionsText);
  PUi().SetBusyPointer(false);
}

void OptionsDialog::Mirror(const OptionsControls& c) {
  // FontNameChosen and FontSizeChosen return at once while this is set, so filling the boxes can't
  // change the label's font.
  mirroring_ = true;
  txtNumDigits_->setText(Q(c.txtNumDigits));
  txtNumLegChars_->setText(Q(c.txtNumLegChars));
  txtNumGrids_->setText(Q(c.txtNumGrids));
  txtPlotWidth_->setText(Q(c.txtPlotWidth));
  txtNumSpline_->setText(Q(c.txtNumSpline));
  chkLegUnits_->setChecked(c.chkLegUnits);
  chkPolarAxis_->setChecked(c.chkPolarAxis);
  {
    // The blockers last to the end of this inner block and cover the refilling as well as the
    // selection. Filling an empty box selects its first item, so the wanted item or text has to be
    // set after SetItems.
    QSignalBlocker b1(cboFontName_), b2(cboFontSize_), b3(cboGridColor_), b4(cboPlotColor_);
    SetItems(cboFontName_, c.fontNames);
    // MatchFixedString ignores case. An unlisted name gives -1 and leaves nothing selected; Gather
    // then reads an empty name, and SaveChanges keeps the label's family.
    cboFontName_->setCurrentIndex(cboFontName_->findText(Q(c.cboFontName), Qt::MatchFixedString));
    SetItems(cboFontSize_, c.fontSizes);
    cboFontSize_->setEditText(Q(c.cboFontSize));
    SetItems(cboGridColor_, c.colorNames);
    SetItems(cboPlotColor_, c.colorNames);
    cboGridColor_->setCurrentIndex(c.cboGridColor);
    cboPlotColor_->setCurrentIndex(c.cboPlotColor);
  }
  txtWinGap_->setText(Q(c.txtWinGap));
  txtPhyMar_->setText(Q(c.txtPhyMar));
  txtEditApp_->setText(Q(c.txtEditApp));
  txtEditSendKeys_->setText(Q(c.txtEditSendKeys));
  txtBuildApp_->setText(Q(c.txtBuildApp));
  txtBuildSendKeys_->setText(Q(c.txtBuildSendKeys));
  chkToolTips_->setChecked(c.chkToolTips);
  chkConfermDel_->setChecked(c.chkConfermDel);
  txtMarkerWidth_->setText(Q(c.txtMarkerWidth));
  txtMarkerKey_->setText(Q(c.txtMarkerKey));
  optCross_->setChecked(c.optCross);
  optCircle_->setChecked(!c.optCross);
  mirroring_ = false;
}

// The counterpart of Mirror: a field added to one needs its line in the other. Numbers are taken
// as typed, without any check or conversion here.
OptionsControls OptionsDialog::Gather() const {
  OptionsControls c;
  c.txtNumDigits = txtNumDigits_->text().toStdString();
  c.txtNumLegChars = txtNumLegChars_->text().toStdString();
  c.txtNumGrids = txtNumGrids_->text().toStdString();
  c.txtPlotWidth = txtPlotWidth_->text().toStdString();
  c.txtNumSpline = txtNumSpline_->text().toStdString();
  c.chkLegUnits = chkLegUnits_->isChecked();
  c.chkPolarAxis = chkPolarAxis_->isChecked();
  c.fontNames = Items(cboFontName_);
  c.fontSizes = Items(cboFontSize_);
  c.cboFontName = cboFontName_->currentText().toStdString();
  c.cboFontSize = cboFontSize_->currentText().toStdString();
  // One box is enough, as Mirror fills both colour boxes from the same list. The two choices below
  // are indexes into it, -1 when nothing is selected.
  c.colorNames = Items(cboGridColor_);
  c.cboGridColor = cboGridColor_->currentIndex();
  c.cboPlotColor = cboPlotColor_->currentIndex();
  c.txtWinGap = txtWinGap_->text().toStdString();
  c.txtPhyMar = txtPhyMar_->text().toStdString();
  c.txtEditApp = txtEditApp_->text().toStdString();
  c.txtEditSendKeys = txtEditSendKeys_->text().toStdString();
  c.txtBuildApp = txtBuildApp_->text().toStdString();
  c.txtBuildSendKeys = txtBuildSendKeys_->text().toStdString();
  c.chkToolTips = chkToolTips_->isChecked();
  c.chkConfermDel = chkConfermDel_->isChecked();
  c.txtMarkerWidth = txtMarkerWidth_->text().toStdString();
  c.txtMarkerKey = txtMarkerKey_->text().toStdString();
  c.optCircle = optCircle_->isChecked();
  c.optCross = optCross_->isChecked();
  return c;
}

// The one place where the dialog changes the label's font; both font slots and SaveChanges come
// through here. It sets the label, records the result in StatusFont and then adapts the status
// panel's height.
void OptionsDialog::SetLabelFont(const QFont& font) {
  if (!main_) return;
  QLabel* label = main_->statusPanel()->label();
  label->setFont(font);
  // Resolved before the family is replaced below; the name found here also goes into StatusFont,
  // so label and record agree.
  QFontInfo actual(label->font());
  // The label keeps the name it really took, so that it reports it.
  if (label->font().family() != actual.family()) {
    QFont taken = label->font();
    taken.setFamily(actual.family());
    label->setFont(taken);
  }
  // The size is the one the font was asked for: the size on the screen is
  // rounded to whole pixels, and taking that would shift the saved size at
  // every save.
  double points = label->font().pointSizeF();
  StatusFont = FontSpec{actual.family().toStdString(), points, false};
  QWidget* inner = main_->centralWidget();
  QRect outer = main_->frameGeometry();
  // CheckMainWindowSize takes twips, so the pixel sizes are converted on the way in and the panel
  // height on the way out. The inner size is the central widget's, the outer one includes the
  // window frame.
  MainWindowSize r = CheckMainWindowSize(PixelsToTwips(inner->width()), PixelsToTwips(inner->height()),
                                         PixelsToTwips(outer.width()), PixelsToTwips(outer.height()),
                                         Commands.toolBar, points);
  if (r.placeStatusPanel) main_->statusPanel()->setFixedHeight(TwipsToPixels(r.statusPanelHeight));
}

// Sets both boxes from the label, so they display the font in use even if the system substituted
// another family or the typed size was not accepted.
void OptionsDialog::ShowActualFont() {
  if (!main_) return;
  QFont font = main_->statusPanel()->label()->font();
  QSignalBlocker b1(cboFontName_), b2(cboFontSize_);
  cboFontName_->setCurrentIndex(cboFontName_->findText(QFontInfo(font).family(), Qt::MatchFixedString));
  cboFontSize_->setEditText(Q(FontSizeText(font.pointSizeF())));
}

void OptionsDialog::FontNameChosen(const QString& name) {
  // An empty name stands for no selection and must not be set as a family.
  if (mirroring_ || !main_ || name.isEmpty()) return;
  QFont font = main_->statusPanel()->label()->font();
  font.setFamily(name);
  SetLabelFont(font);
  // Has to follow SetLabelFont: only then does the label tell which family was really taken for
  // the requested name.
  CheckFontTaken(name.toStdString(), QFontInfo(main_->statusPanel()->label()->font()).family().toStdString());
  ShowActualFont();
}

void OptionsDialog::FontSizeChosen(const QString& text) {
  if (mirroring_ || !main_) return;
  double size = FontSizeOf(text.toStdString());
  // For a text that yields no positive size the label keeps its font, and ShowActualFont puts the
  // former size back in the box.
  if (size > 0) {
    QFont font = main_->statusPanel()->label()->font();
    font.setPointSizeF(size);
    SetLabelFont(font);
  }
  ShowActualFont();
}

// Reads the controls once, so the record handed over and the font set in the callback come from
// the same values.
void OptionsDialog::SaveChanges() {
  OptionsControls c = Gather();
  // The callback holds c by reference and is therefore valid only until SaveChanges returns.
  SaveOptionsControls(c, [this, &c] {
    if (!main_) return;
    QFont font = main_->statusPanel()->label()->font();
    // Starts from the label's present font, so an empty name or a size that is not positive leaves
    // that part as it was.
    if (!c.cboFontName.empty()) font.setFamily(Q(c.cboFontName));
    if (double size = FontSizeOf(c.cboFontSize); size > 0) font.setPointSizeF(size);
    SetLabelFont(font);
    // Must come after SetLabelFont, because StorePlacement takes the font as it is at that moment,
    // along with the window's place.
    main_->StorePlacement();
  });
  // The plots show the new colours, font and layout at once: each plot area
  // repaints, which draws it again in redraw mode.
  if (main_)
    for (int slot = 1; slot <= kMaxSlots; ++slot) main_->RepaintPlot(slot);
  // Ends exec() in ShowOptionsDialog, which then deletes the dialog; nothing here may rely on it
  // staying open.
  accept();
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      (watched == cboFontName_ || watched == cboGridColor_ || watched == cboPlotColor_)) {
    // Returning true ends the event here, so the list does not see the key and its selection can't
    // move. Other keys go on to the normal handling.
    if (OptionsListKeySwallowed(KeyCharacter(static_cast<QKeyEvent*>(event)))) return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Leaves out private families, which the system keeps for its own use and which are not meant to
// be offered in a list.
std::vector<std::string> ScreenFontFamilies() {
  std::vector<std::string> names;
  for (const QString& f : QFontDatabase::families())
    if (!QFontDatabase::isPrivateFamily(f)) names.push_back(f.toStdString());
  return names;
}

// Printing renders outlines; a bitmap-only face cannot be printed at the
// size the plots ask for, so the printer's fonts are the scalable ones.
std::vector<std::string> PrinterFontFamilies() {
  std::vector<std::string> names;
  for (const QString& f : QFontDatabase::families())
    if (QFontDatabase::isScalable(f)) names.push_back(f.toStdString());
  return names;
}

// Null whenever no options dialog exists, so callers have to test the result.
OptionsDialog* OptionsDialogWidget() { return g_dialog; }

// Returns only after the dialog is closed, by saving or cancelling.
void ShowOptionsDialog(MainWindow* main) {
  // Load, run by showEvent inside exec(), calls SetBusyPointer(false) when the controls are
  // filled, so the pointer is not left busy while the user works.
  PUi().SetBusyPointer(true);
  SetStatusText(kOptionsLoadingText);
  auto* dialog = new OptionsDialog(main);
  // Set before exec(), which blocks: OptionsDialogWidget can then find the dialog while it is
  // open.
  g_dialog = dialog;
  dialog->exec();
  delete dialog;
  // The dialog's own status text goes with it.
  SetStatusText("");
  PUi().SetBusyPointer(false);
}
