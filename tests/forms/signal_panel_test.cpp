// The Signal Panel opened from the real main window, offscreen: its
// controls by name, header and symbol edits through them, Window, Add.
#include <gtest/gtest.h>

#include <QStyle>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "workbench/main_commands.h"
#include "core/status.h"
#include "core/window_data.h"
#include "files/name_tables.h"
#include "forms/main_window.h"
#include "forms/signal_panel.h"
#include "forms/tool_help.h"
#include "forms/twips.h"
#include "support/gui_fixture.h"

namespace {

// Each test builds a fresh main window, triggers one of its menu commands and then works the
// panel's child widgets, found by object name. Results are read back from the shared globals
// (WindowTable, SlotSamples, AppState, AppOptions) and from the test platform, which counts beeps,
// records message boxes and hands out answers queued beforehand. Answers and global state
// therefore have to be in place before the trigger or click that uses them. Events are sent
// directly, so a handler has finished by the next line, except in the last test, which posts them
// on purpose.
class SignalPanelForms : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    CreateMainWindow();
    main->show();
  }
  // The main window goes first and the events still queued run next, while the base fixture is
  // still up; its own teardown comes last.
  void TearDown() override {
    main.reset();
    QApplication::processEvents();
    GuiTest::TearDown();
  }
  // Fills a slot as if a file of four samples and two signals had been loaded, then makes it the
  // current window. Tests call it before Open so that the panel has a window to show.
  void Loaded(int slot, const std::string& name) {
    PlotWindow& w = WindowTable[slot];
    w.dataSetName = name;
    w.plotType = 1;
    w.connType = 2;
    w.viewArea = 3;
    w.numSamples = 4;
    w.numSignals = 2;
    // Index 0 is X and 1 to 6 are the Y signals, so two signals use the first three entries and
    // the rest stay blank.
    w.signalNames = {"Time", "Volt", "Amp", "", "", "", ""};
    w.signalUnits = {"s", "V", "A", "", "", "", ""};
    w.symbols[1] = {0, 2, ColorValue("Blue", 0)};
    SlotSamples[slot].Redim(4, 2);
    // Rows count from 1, columns from 0 with X first. Sample i of column s is i + s, so row 3
    // holds 3, 4 and 5; the evaluation test relies on these numbers.
    for (int i = 1; i <= 4; ++i)
      for (int s = 0; s <= 2; ++s) SlotSamples[slot].at(i, s) = static_cast<float>(i + s);
    CurrentWindow = static_cast<uint8_t>(slot);
    LoadWorkArray(slot);
    EnableWindowCommands(true);
  }
  // Triggers the menu action by name and lets queued events run before looking up the panel. A
  // missing panel is only recorded here, since a gtest ASSERT cannot be used in a function that
  // returns a value; callers stop on null themselves.
  SignalPanelForm* Open(const char* command) {
    main->action(command)->trigger();
    QApplication::processEvents();
    SignalPanelForm* form = SignalPanelWidget();
    EXPECT_NE(form, nullptr);
    return form;
  }
  // Typed characters as key presses (the filters see each one).
  static void Type(QWidget* w, const QString& text) {
    // The key code is 0 and only the text carries the character, so this suits handlers that read
    // the text. sendEvent does not take ownership, which is why the event can live on the stack.
    for (QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(w, &press);
    }
  }
  // Looks a control up by both type and object name, so a renamed control or one of another class
  // gives null. The failure names the control, but null is still returned and a caller that uses
  // it directly would crash.
  template <class T> T* Find(SignalPanelForm* f, const char* name) {
    T* w = f->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
};

}  // namespace

TEST_F(SignalPanelForms, HeaderCommandShowsTheWindowInNamedControls) {
  Loaded(1, "Bench run");
  // The saved place is in twips and has to be set before the panel opens, as that is when it is
  // applied.
  AppState.panelLeft = 1440;
  AppState.panelTop = 720;
  SignalPanelForm* f = Open("mnuDataHeader");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->objectName(), "frmControl");
  EXPECT_EQ(f->windowTitle(), "Vantorel - Signal Panel");
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->pos(), QPoint(TwipsToPixels(1440), TwipsToPixels(720)));
  auto* tabs = Find<QTabWidget>(f, "tabControl");
  ASSERT_EQ(tabs->count(), 4);
  EXPECT_EQ(tabs->tabText(0), "&Header");
  EXPECT_EQ(tabs->tabText(1), "&Equations");
  EXPECT_EQ(tabs->tabText(2), "&Symbols");
  EXPECT_EQ(tabs->tabText(3), "&Global");
  EXPECT_EQ(tabs->currentIndex(), 0);
  auto* list = Find<QComboBox>(f, "cboWindow");
  EXPECT_EQ(list->count(), 12);
  EXPECT_EQ(list->currentText(), "01> Bench run");
  EXPECT_EQ(Find<QPushButton>(f, "cmdAddWindow")->text(), "Delete");
  EXPECT_EQ(Find<QPushButton>(f, "cmdRedraw")->text(), "&Redraw");
  EXPECT_EQ(Find<QPushButton>(f, "cmdClose")->text(), "&Close");
  EXPECT_EQ(Find<QLineEdit>(f, "txtCaption")->text(), "Bench run");
  auto* grid = Find<QTableWidget>(f, "grdSig");
  // One row for X and one for each of the two signals, so the row number is also the index into
  // signalNames. Column 1 holds the name and column 2 the unit.
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Name");
  EXPECT_EQ(grid->item(1, 0)->text(), "Y 1");
  EXPECT_EQ(grid->item(2, 2)->text(), "A");
  EXPECT_EQ(Find<QComboBox>(f, "cboViewMode")->currentText(), QString::fromStdString(ViewAreaName(3)));
  EXPECT_EQ(Find<QComboBox>(f, "cboLogScale")->count(), 4);
  EXPECT_EQ(Find<QTableWidget>(f, "grdGlobal")->item(0, 2)->text(), " 2");
  EXPECT_EQ(platform->status, " ");  // cleared once the panel shows
  // No column title is cut ("Signa", "#Samps").
  for (const char* name : {"grdSig", "grdSymbDef", "grdGlobal"}) {
    // Each column must hold its title plus the style's header margin on both sides, measured in
    // the grid's own font.
    auto* g = Find<QTableWidget>(f, name);
    for (int c = 0; c < g->columnCount(); ++c)
      EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(g->horizontalHeaderItem(c)->text()) +
                                       2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin))
          << name << " " << g->horizontalHeaderItem(c)->text().toStdString();
  }

  // Ctrl+X in a list is swallowed with a beep.
  QKeyEvent ctrlX(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier, QString(QChar(24)));
  QCoreApplication::sendEvent(list, &ctrlX);
  EXPECT_EQ(platform->beeps, 1);

  // The signal editor: a comma and a semicolon become underscores.
  grid->cellClicked(1, 1);
  // Emitting cellClicked runs the panel's handler at once, without mouse coordinates, and the one
  // shared editor appears with that cell's text. Each edit goes straight to the window record and
  // the grid; no Enter or focus change is needed.
  auto* editor = Find<QLineEdit>(f, "txtSig");
  ASSERT_TRUE(editor->isVisibleTo(f));
  EXPECT_EQ(editor->text(), "Volt");
  editor->clear();
  Type(editor, "ab,c;");
  EXPECT_EQ(WindowTable[1].signalNames[1], "ab_c_");
  EXPECT_EQ(grid->item(1, 1)->text(), "ab_c_");
  auto* caption = Find<QLineEdit>(f, "txtCaption");
  caption->clear();
  Type(caption, "x,y");
  EXPECT_EQ(WindowTable[1].dataSetName, "x_y");

  // Add signals up to 6.
  auto* add = Find<QPushButton>(f, "cmdAddSig");
  // Two signals plus four clicks makes six, where the button switches itself off. The grid then
  // has seven rows, X included, and deleting one signal enables the button again.
  for (int i = 0; i < 4; ++i) add->click();
  EXPECT_EQ(WindowTable[1].numSignals, 6);
  EXPECT_FALSE(add->isEnabled());
  EXPECT_EQ(grid->rowCount(), 7);
  Find<QPushButton>(f, "cmdDelSig")->click();
  EXPECT_EQ(WindowTable[1].numSignals, 5);
  EXPECT_TRUE(add->isEnabled());

  // Close hides the panel and keeps its place for the next opening.
  f->move(TwipsToPixels(2880), TwipsToPixels(1440));
  // The place is saved in twips after the move was made in pixels, so the values used must survive
  // that conversion both ways. Closing leaves the loaded window in its slot.
  Find<QPushButton>(f, "cmdClose")->click();
  QApplication::processEvents();
  EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(SlotInUse(1));
  EXPECT_EQ(AppState.panelLeft, 2880);
  EXPECT_EQ(AppState.panelTop, 1440);
}

TEST_F(SignalPanelForms, SymbolsCommandEditsTheRecord) {
  Loaded(1, "Bench run");
  SignalPanelForm* f = Open("mnuDisplayDataPoints");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Find<QTabWidget>(f, "tabControl")->currentIndex(), 2);
  auto* symbols = Find<QTableWidget>(f, "grdSymbDef");
  auto* picker = Find<QTableWidget>(f, "grdTemp");
  // This grid has no row for X: row 0 is signal 1, so row r edits symbols[r + 1]. It shows six
  // rows although only two signals are loaded.
  ASSERT_EQ(symbols->rowCount(), 6);
  EXPECT_EQ(symbols->item(0, 0)->text(), "01");
  EXPECT_EQ(symbols->item(0, 1)->text(), "Volt");
  EXPECT_FALSE(symbols->item(0, kSymbColor)->data(Qt::DecorationRole).isNull());
  EXPECT_EQ(picker->rowCount(), 14);
  EXPECT_EQ(picker->columnCount(), 6);
  // The picker keeps line types in column 0, point types in column 2 and colours in column 4. For
  // line and point types the row is the type number, but colours are shifted by one: row 10 shows
  // colour 11.
  EXPECT_EQ(picker->item(0, 0)->text(), QString::fromStdString(LineTypeName(0)));
  EXPECT_EQ(picker->item(8, 2)->text(), QString::fromStdString(PointTypeName(8)));
  EXPECT_EQ(picker->item(10, 4)->text(), QString::fromStdString(ColorName(11)));
  // The clicked symbol cell decides what the next pick changes, so the two clicks must come in
  // this order. A colour cell also scrolls the picker to column 4. Row 7 there is colour 8, by the
  // shift above.
  symbols->cellClicked(0, kSymbColor);
  EXPECT_EQ(picker->property("LeftCol").toInt(), 4);
  picker->cellClicked(7, 4);
  EXPECT_EQ(WindowTable[1].symbols[1].color, ColorValue(ColorName(8), 0));
  // Row 1 is signal 2, and picker row 6 in the point column is point type 6 without a shift.
  symbols->cellClicked(1, kSymbSymbol);
  picker->cellClicked(6, 2);
  EXPECT_EQ(WindowTable[1].symbols[2].pointType, 6);
  EXPECT_FALSE(symbols->item(1, kSymbSymbol)->data(Qt::DecorationRole).isNull());
  Find<QRadioButton>(f, "optMedium")->click();
  EXPECT_EQ(AppOptions.symbolSize, 3);
  Find<QCheckBox>(f, "chkGrid")->click();
  EXPECT_EQ(AppOptions.showGrid, kTrue);
}

TEST_F(SignalPanelForms, WindowAddCreatesAWindowThatWaitsForData) {
  Loaded(1, "Bench run");
  // The command asks for the name while it is being triggered, so the reply has to be queued
  // first.
  platform->QueueInput("Fresh");
  SignalPanelForm* f = Open("mnuWinNew");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(platform->inputPrompts.size(), 1u);
  EXPECT_TRUE(SlotInUse(2));
  EXPECT_NE(main->plotForm(2), nullptr);
  // newWindowState holds the number of the window waiting for data, here 2 because slot 1 is
  // taken, and returns to 0 once that window is gone.
  EXPECT_EQ(AppState.newWindowState, 2);
  EXPECT_EQ(Find<QComboBox>(f, "cboWindow")->currentText(), "02> Fresh");
  EXPECT_EQ(f->property("Tag").toString(), "AddNewWindow");
  // A second one is refused while this one waits.
  platform->QueueAnswer(MsgAnswer::Ok);
  main->action("mnuWinNew")->trigger();
  EXPECT_EQ(platform->boxes.back().text, kWaitForDataText);
  // Closed without data, the new window goes.
  platform->QueueAnswer(MsgAnswer::Ok);
  // Closing the panel removes just the window without data, after a message box that takes the
  // queued answer; the loaded window in slot 1 stays.
  f->close();
  QApplication::processEvents();
  EXPECT_EQ(platform->boxes.back().text, "Window:'02> Fresh' does not contain valid data and will be removed.");
  EXPECT_FALSE(SlotInUse(2));
  EXPECT_TRUE(SlotInUse(1));
  EXPECT_EQ(AppState.newWindowState, 0);
}

TEST_F(SignalPanelForms, EquationsCommandEvaluatesThroughCmdEval) {
  Loaded(1, "Bench run");
  WindowTable[1].equations = {"i", "x*2", "", "", "", "", ""};
  SignalPanelForm* f = Open("mnuDataEval");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Find<QTabWidget>(f, "tabControl")->currentIndex(), 1);
  auto* grid = Find<QTableWidget>(f, "grdEqn");
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "Equation");
  EXPECT_EQ(grid->item(1, 3)->text(), "x*2");
  // Y2 has an empty equation, which the grid shows as the word Data: its samples are kept instead
  // of computed.
  EXPECT_EQ(grid->item(2, 3)->text(), "Data ");
  EXPECT_EQ(Find<QLineEdit>(f, "txtNumSamp")->text(), "4");
  EXPECT_EQ(Find<QComboBox>(f, "cboEqnHist")->count(), 25);
  EXPECT_TRUE(Find<QRadioButton>(f, "optHold")->isChecked());
  auto* eval = Find<QPushButton>(f, "cmdEval");
  EXPECT_EQ(eval->text(), "E&valuate");
  ASSERT_TRUE(eval->isEnabled());
  eval->click();
  QApplication::processEvents();
  // X = the index, Y1 = twice it, Y2 kept as loaded data.
  EXPECT_FLOAT_EQ(SlotSamples[1].at(3, 0), 2.0f);
  // In row 3 the index i is 2, counted from 0, so X changes from the loaded 3 to 2. Y1 is 2 * 2 =
  // 4 and not 6, which shows that X is evaluated first and its new values are used. Y2 keeps its
  // loaded 3 + 2 = 5.
  EXPECT_FLOAT_EQ(SlotSamples[1].at(3, 1), 4.0f);
  EXPECT_FLOAT_EQ(SlotSamples[1].at(3, 2), 5.0f);
  EXPECT_TRUE(eval->isEnabled());
  // The Stat cell shows the evaluated picture.
  EXPECT_EQ(grid->item(0, 2)->toolTip(), "eval");
  EXPECT_FALSE(grid->item(0, 2)->data(Qt::DecorationRole).value<QPixmap>().isNull());
}

TEST_F(SignalPanelForms, EquationsTabControlsAsAUserMeetsThem) {
  Loaded(1, "Bench run");
  WindowTable[1].equations = {"i", "x*2", "", "", "", "", ""};
  main->toolHelp()->show();
  SignalPanelForm* f = Open("mnuDataEval");
  ASSERT_NE(f, nullptr);
  // Coming to the front hides the tool bar's help pop-up.
  EXPECT_FALSE(main->toolHelp()->isVisible());
  auto* points = Find<QLineEdit>(f, "txtNumSamp");
  auto* data = Find<QCheckBox>(f, "chkData");
  auto* grid = Find<QTableWidget>(f, "grdEqn");
  auto* editor = Find<QLineEdit>(f, "txtEqn");
  // Nothing edited yet: the Data check and the copy buttons are off.
  EXPECT_FALSE(data->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(f, "cmdCopyToEqn")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(f, "cmdCopyToHist")->isEnabled());
  // 40000 typed: a beep and 32766 in the box, the window untouched.
  points->selectAll();
  // The limit is tested at each key: 4, 40, 400 and 4000 pass, and the last 0 makes 40000, which
  // is cut to 32766. Hence exactly one beep. The old text is selected first so that typing
  // replaces it.
  Type(points, "40000");
  EXPECT_EQ(points->text(), "32766");
  EXPECT_EQ(platform->beeps, 1);
  EXPECT_EQ(WindowTable[1].numSamples, 4);
  // Down steps by 10 and selects Hold.
  Find<QRadioButton>(f, "optTrim")->click();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // Trim is chosen beforehand so that the return to Hold can be seen. The step starts from the
  // corrected value: 32766 - 10 = 32756.
  QCoreApplication::sendEvent(points, &down);
  EXPECT_EQ(points->text(), "32756");
  EXPECT_TRUE(Find<QRadioButton>(f, "optHold")->isChecked());
  // The Data check edits the equation being edited.
  grid->cellClicked(0, 3);
  QApplication::processEvents();
  ASSERT_TRUE(editor->isVisible());
  // The editor taking the focus enables the Data check.
  QFocusEvent focus(QEvent::FocusIn);
  // The focus event is sent by hand, so the handler runs whether or not the offscreen window
  // really has the focus.
  QCoreApplication::sendEvent(editor, &focus);
  EXPECT_TRUE(data->isEnabled());
  Type(editor, "+1");
  EXPECT_TRUE(data->isEnabled());
  data->click();
  // Typing +1 after the i gives i+1, and the check puts the word Data in front of it in both the
  // editor and the grid. Unchecking takes the prefix off again, and the record holds plain i+1.
  EXPECT_EQ(editor->text(), "Data i+1");
  EXPECT_EQ(grid->item(0, 3)->text(), "Data i+1");
  data->click();
  EXPECT_EQ(WindowTable[1].equations[0], "i+1");
  // Leaving the panel hides the equation editor.
  QEvent leave(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(f, &leave);
  EXPECT_FALSE(editor->isVisible());
}

TEST_F(SignalPanelForms, TheClickThatBringsThePanelToTheFrontCounts) {
  // No window is loaded here, so the button offers Add; with a window in the slot it would read
  // Delete, as it does at the end of this test.
  SignalPanelForm* f = Open("mnuDataHeader");
  ASSERT_NE(f, nullptr);
  auto* add = Find<QPushButton>(f, "cmdAddWindow");
  ASSERT_EQ(add->text(), "Add ...");
  // The click is still queued when the panel's activation lets events run.
  const QPoint at = add->rect().center();
  // Posted events are owned and deleted by the queue, hence new. They stay pending until something
  // processes events.
  QCoreApplication::postEvent(add, new QMouseEvent(QEvent::MouseButtonPress, at, add->mapToGlobal(at), Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(add, new QMouseEvent(QEvent::MouseButtonRelease, at, add->mapToGlobal(at),
                                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  platform->QueueInput("Clicked");
  platform->onDoEvents = [] { QCoreApplication::processEvents(); };
  // Activate yields to the platform, whose hook then delivers the queued press and release. The
  // test itself runs no events afterwards, so a single prompt proves that the click was handled
  // within this call, neither lost nor doubled.
  f->Activate();
  EXPECT_EQ(platform->inputPrompts.size(), 1u);
  EXPECT_EQ(WindowTable[1].dataSetName, "Clicked");
  EXPECT_EQ(add->text(), "Delete");
}
