#include "forms/file_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "workbench/file_operations.h"
#include "forms/main_window.h"
#include "forms/tool_help.h"
#include "forms/twips.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The parent window owns the form. QPointer turns null when the form is destroyed, so the next
// ShowFileDialog makes a new one instead of using a dangling pointer.
QPointer<FileDialogForm> g_form;

// Option buttons of one frame: unchecking all of them needs the exclusive
// rule off for a moment.
void SetChecked(QRadioButton* const* buttons, int count, int checked) {
  for (int i = 0; i < count; ++i) buttons[i]->setAutoExclusive(false);
  // A checked value of -1 matches no index and so leaves the whole group unchecked.
  for (int i = 0; i < count; ++i) buttons[i]->setChecked(i == checked);
  for (int i = 0; i < count; ++i) buttons[i]->setAutoExclusive(true);
}

// Leaves an unchanged list alone, because clearing and refilling it after every action would lose
// the scroll position. The comparison stops at the first text that differs.
void SetItems(QListWidget* list, const QStringList& items) {
  bool same = list->count() == items.size();
  for (int i = 0; same && i < items.size(); ++i) same = list->item(i)->text() == items[i];
  if (same) return;
  list->clear();
  list->addItems(items);
}

}  // namespace

FileDialogForm::FileDialogForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFile"));
  setWindowTitle(QStringLiteral("Vantorel - File Operations"));
  setModal(true);
  // Build must come first, as Connect uses the controls it creates.
  Build();
  Connect();
}

void FileDialogForm::Build() {
  auto* grid = new QGridLayout(this);

  fraOperation_ = new QGroupBox(QStringLiteral("Operation"), this);
  fraOperation_->setObjectName(QStringLiteral("fraOperation"));
  auto* ops = new QVBoxLayout(fraOperation_);
  const char* names[] = {"optLoad", "optEdit", "optBuild", "optSave"};
  const char* captions[] = {"Load", "Edit", "Build", "Save"};
  for (int i = 0; i < 4; ++i) {
    opt_[i] = new QRadioButton(QString::fromLatin1(captions[i]), fraOperation_);
    opt_[i]->setObjectName(QString::fromLatin1(names[i]));
    ops->addWidget(opt_[i]);
  }
  grid->addWidget(fraOperation_, 0, 0, 2, 1);

  cmdOperate_ = new QPushButton(QStringLiteral("&Load"), this);
  cmdOperate_->setObjectName(QStringLiteral("cmdOperate"));
  cmdOperate_->setEnabled(false);
  // With auto-default off on both buttons, Enter in the path field does not press one of them.
  cmdOperate_->setAutoDefault(false);
  grid->addWidget(cmdOperate_, 0, 3);
  cmdCancel_ = new QPushButton(QStringLiteral("&Close"), this);
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel_->setAutoDefault(false);
  grid->addWidget(cmdCancel_, 1, 3);

  txtPathFile_ = new QLineEdit(this);
  txtPathFile_->setObjectName(QStringLiteral("txtPathFile"));
  grid->addWidget(txtPathFile_, 2, 0, 1, 4);

  drvLoad_ = new QComboBox(this);
  drvLoad_->setObjectName(QStringLiteral("drvLoad"));
  grid->addWidget(drvLoad_, 3, 0);
  dirLoad_ = new QListWidget(this);
  dirLoad_->setObjectName(QStringLiteral("dirLoad"));
  grid->addWidget(dirLoad_, 4, 0, 3, 1);
  filLoad_ = new QListWidget(this);
  filLoad_->setObjectName(QStringLiteral("filLoad"));
  grid->addWidget(filLoad_, 3, 1, 4, 1);

  auto* filters = new QGroupBox(QStringLiteral("Filter"), this);
  filters->setObjectName(QStringLiteral("fraFilter"));
  auto* fl = new QVBoxLayout(filters);
  const char* fltNames[] = {"optFlt1", "optFlt2", "optFlt3", "optAll"};
  for (int i = 0; i < 4; ++i) {
    flt_[i] = new QRadioButton(i == 3 ? QStringLiteral("*.*") : QString(), filters);
    flt_[i]->setObjectName(QString::fromLatin1(fltNames[i]));
    // A double-click asks for a custom pattern.
    if (i < 3) flt_[i]->installEventFilter(this);
    fl->addWidget(flt_[i]);
  }
  grid->addWidget(filters, 3, 2, 2, 2);

  lblFileType_ = new QLabel(QStringLiteral("File Type:"), this);
  lblFileType_->setObjectName(QStringLiteral("lblFileType"));
  grid->addWidget(lblFileType_, 5, 2);
  cboFileType_ = new QComboBox(this);
  cboFileType_->setObjectName(QStringLiteral("cboFileType"));
  // Wide enough for the longest type of any operation, not only the first
  // one shown ("Vantorel-Binary" of Save).
  cboFileType_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // "Vantorel-Binary" has 15 characters, so 16 leaves one to spare.
  cboFileType_->setMinimumContentsLength(16);
  grid->addWidget(cboFileType_, 5, 3);

  lblWindow_ = new QLabel(QStringLiteral("Window List:"), this);
  lblWindow_->setObjectName(QStringLiteral("lblWindow"));
  grid->addWidget(lblWindow_, 0, 1);
  lstWindow_ = new QListWidget(this);
  lstWindow_->setObjectName(QStringLiteral("lstWindow"));
  // Several windows can be marked at once; each click toggles one row without clearing the others.
  lstWindow_->setSelectionMode(QAbstractItemView::MultiSelection);
  grid->addWidget(lstWindow_, 1, 1, 1, 2);

  // The destination of a DDE link; never shown.
  ddeData_ = new QLineEdit(this);
  ddeData_->setObjectName(QStringLiteral("DDEData"));
  ddeData_->setVisible(false);
}

template <typename F>
void FileDialogForm::Act(F f) {
  // Drops signals caused by Mirror's own changes. Without this a half-updated control could be
  // written back into FileDialog.
  if (mirroring_) return;
  f();
  Mirror();
}

void FileDialogForm::Connect() {
  // The same order as the captions in Build and the table in Mirror; the three must stay in step,
  // or a button would start another operation than it shows.
  const FileOp ops[] = {FileOp::Load, FileOp::Edit, FileOp::Build, FileOp::Save};
  for (int i = 0; i < 4; ++i) {
    FileOp op = ops[i];
    // The clicked signal comes from the user only, not from setChecked, unlike toggled.
    connect(opt_[i], &QRadioButton::clicked, this, [this, op] { Act([op] { SelectFileOperation(op); }); });
    // The logic counts filters from 1: optFlt1 is 1 and optAll is 4. Mirror subtracts the 1 again.
    int option = i + 1;
    connect(flt_[i], &QRadioButton::clicked, this, [this, option] { Act([option] { FilterClicked(option); }); });
  }
  connect(cmdOperate_, &QPushButton::clicked, this, [this] { Act([] { CarryOutFileOperation(); }); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { Act([] { FileDialogClose(); }); });
  connect(txtPathFile_, &QLineEdit::textEdited, this,
          [this](const QString& t) { Act([&t] { PathTyped(t.toStdString()); }); });
  connect(drvLoad_, &QComboBox::activated, this,
          [this](int i) { Act([this, i] { FileDriveChosen(drvLoad_->itemText(i).toStdString()); }); });
  connect(dirLoad_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // The row is taken before Act runs, because Mirror may refill the list and delete the item.
    int row = dirLoad_->row(item);
    Act([row] {
      // Rows map one to one onto FileDialog.folders, since Mirror fills the list in that order.
      // The list shows labels, while the logic needs the path.
      if (row >= 0 && row < static_cast<int>(FileDialog.folders.size()))
        FileFolderChosen(FileDialog.folders[static_cast<size_t>(row)].path);
    });
  });
  connect(filLoad_, &QListWidget::currentRowChanged, this, [this](int row) { Act([row] { FileClicked(row); }); });
  connect(filLoad_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    int row = filLoad_->row(item);
    Act([row] { FileDoubleClicked(row); });
  });
  // This signal also fires when the program changes the combo box, so it depends on Mirror's
  // blocking. The type is stored directly, with no logic call.
  connect(cboFileType_, &QComboBox::currentTextChanged, this,
          [this](const QString& t) { Act([&t] { FileDialog.fileType = t.toStdString(); }); });
  connect(lstWindow_, &QListWidget::itemSelectionChanged, this, [this] {
    Act([this] {
      // Sends the state of every row, not just the changed one, so the stored selection matches
      // the list whatever the user did.
      for (int i = 0; i < lstWindow_->count(); ++i) WindowListSelect(i, lstWindow_->item(i)->isSelected());
    });
  });
  connect(lstWindow_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Act([this, item] { WindowListClicked(lstWindow_->row(item)); }); });
}

// Copies one way, from FileDialog to the controls. Lists are rebuilt only when they differ, while
// selections, captions and enabled states are set on each call.
void FileDialogForm::Mirror() {
  const FileDialogState& d = FileDialog;
  mirroring_ = true;
  QList<QWidget*> all = findChildren<QWidget*>();
  std::vector<std::unique_ptr<QSignalBlocker>> blockers;
  // Blocks each child widget's signals for the length of the update; mirroring_ backs this up for
  // whatever still reaches Act.
  for (QWidget* w : all) blockers.push_back(std::make_unique<QSignalBlocker>(w));

  const FileOp ops[] = {FileOp::Load, FileOp::Edit, FileOp::Build, FileOp::Save};
  // Stays -1 when the state holds none of the four operations, and SetChecked then clears the
  // group.
  int option = -1;
  for (int i = 0; i < 4; ++i)
    if (ops[i] == d.option) option = i;
  SetChecked(opt_, 4, option);
  cmdOperate_->setText(Q(d.operateCaption));
  cmdOperate_->setEnabled(d.operateEnabled);

  // setText moves the cursor to the end, so it is skipped when the text already matches. Otherwise
  // typing in the middle of a path would throw the cursor to the end after each key.
  if (txtPathFile_->text() != Q(d.pathText)) txtPathFile_->setText(Q(d.pathText));
  txtPathFile_->setReadOnly(!d.pathEditable);
  QPalette pal = txtPathFile_->palette();
  // A read-only line edit keeps its normal background, so the grey has to be set by hand.
  pal.setColor(QPalette::Base, d.pathEditable ? palette().color(QPalette::Base) : QColor(192, 192, 192));
  txtPathFile_->setPalette(pal);

  QStringList drives;
  for (const auto& s : d.drives) drives << Q(s);
  // A current drive outside the mounted list is added at the end, so that the lookup below finds
  // it.
  if (!drives.contains(Q(d.drive)) && !d.drive.empty()) drives << Q(d.drive);
  if (drvLoad_->count() != drives.size() || [&] {
        for (int i = 0; i < drives.size(); ++i)
          if (drvLoad_->itemText(i) != drives[i]) return true;
        return false;
      }()) {
    drvLoad_->clear();
    drvLoad_->addItems(drives);
  }
  // An empty drive that is not listed gives -1, which leaves the combo box with no selection.
  drvLoad_->setCurrentIndex(drives.indexOf(Q(d.drive)));

  QStringList folders;
  int here = -1;
  for (size_t i = 0; i < d.folders.size(); ++i) {
    folders << Q(d.folders[i].label);
    // Marks the row of the current directory. If no folder matches, here stays -1 and no row is
    // current.
    if (d.folders[i].path == d.directory) here = static_cast<int>(i);
  }
  SetItems(dirLoad_, folders);
  dirLoad_->setCurrentRow(here);

  QStringList files;
  for (const auto& f : d.files) files << Q(f);
  SetItems(filLoad_, files);
  filLoad_->setCurrentRow(d.fileSelected);

  for (int i = 0; i < 3; ++i) flt_[i]->setText(Q(d.filterCaptions[static_cast<size_t>(i)]));
  // Turns the 1-based filter into a button index: 4 checks optAll, and 0 would check none.
  SetChecked(flt_, 4, d.filter - 1);

  QStringList types;
  for (const auto& t : d.fileTypes) types << Q(t);
  if (cboFileType_->count() != types.size() || cboFileType_->itemText(0) != types.value(0)) {
    cboFileType_->clear();
    cboFileType_->addItems(types);
  }
  cboFileType_->setCurrentIndex(types.indexOf(Q(d.fileType)));

  QStringList items;
  for (const auto& s : d.windowItems) items << Q(s);
  SetItems(lstWindow_, items);
  for (int i = 0; i < lstWindow_->count(); ++i)
    lstWindow_->item(i)->setSelected(d.windowSelected[static_cast<size_t>(i)]);
  // NoUpdate moves only the current row; the default would also change the selection just restored
  // above.
  lstWindow_->setCurrentRow(d.windowCurrent, QItemSelectionModel::NoUpdate);

  for (QWidget* w : std::initializer_list<QWidget*>{lblWindow_, lstWindow_, lblFileType_, cboFileType_})
    w->setEnabled(d.listsEnabled);
  // Signals held back by a blocker are discarded, not queued, so nothing fires late when the
  // blockers go.
  blockers.clear();
  mirroring_ = false;
}

void FileDialogForm::Place() {
  if (QWidget* main = parentWidget()) move(main->frameGeometry().left(), main->frameGeometry().top() + TwipsToPixels(330));
}

void FileDialogForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Place();
  // The mounts are read again at every showing, so newly mounted volumes appear. This comes before
  // the logic calls and Mirror, which then work with the fresh list.
  FileDialog.drives = MountedDrives();
  FileDialogActivated();
  FileDialogPainted();
  Mirror();
}

void FileDialogForm::keyPressEvent(QKeyEvent* e) {
  // Handled here because QDialog would turn Escape into reject, which runs FileDialogClose instead
  // of FileDialogEscape.
  if (e->key() == Qt::Key_Escape) {
    Act([] { FileDialogEscape(); });
    return;
  }
  QDialog::keyPressEvent(e);
}

// The window's close box is the Close button.
void FileDialogForm::closeEvent(QCloseEvent* e) {
  // Ignoring the event stops Qt from hiding the form by itself; that is left to the logic, which
  // has the hide hook for it.
  e->ignore();
  Act([] { FileDialogClose(); });
}

// Does not call QDialog::reject, so a rejection takes the same path as the Close button.
void FileDialogForm::reject() { Act([] { FileDialogClose(); }); }

bool FileDialogForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick)
    for (int i = 0; i < 3; ++i)
      if (watched == flt_[i]) {
        // The index becomes the filter number, 0 to 1 up to 2 to 3. Returning true keeps the
        // double-click from the radio button.
        Act([i] { CustomFilterAsked(i + 1); });
        return true;
      }
  return QDialog::eventFilter(watched, event);
}

std::vector<std::string> MountedDrives() {
  // The root is always listed, even if no volume reports it, and the search below keeps it from
  // appearing twice. Mounts at "/" and "/home" give exactly those two entries.
  std::vector<std::string> drives{"/"};
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
    if (!s.isValid() || !s.isReady()) continue;
    std::string root = s.rootPath().toStdString();
    if (std::find(drives.begin(), drives.end(), root) == drives.end()) drives.push_back(root);
  }
  std::sort(drives.begin(), drives.end());
  return drives;
}

FileDialogForm* FileDialogWidget() { return g_form; }

void ShowFileDialog(MainWindow* main, const std::string& tag) {
  // When the logic refuses the tag, no form is made or shown.
  if (!PrepareFileDialog(tag)) return;
  if (!g_form) {
    g_form = new FileDialogForm(main);
    // Runs once per form made, not at each showing; the work for each showing is in showEvent.
    FileDialogFormLoaded();
  }
  // The logic knows no widgets and acts on them through these hooks. They are set before exec so
  // that they are in place when showEvent calls the logic.
  FileDialogHooks& h = FileDialogHook();
  h.hide = [] {
    if (g_form) g_form->hide();
  };
  h.hideToolHelp = [main] {
    if (main && main->toolHelp()) main->toolHelp()->Off();
  };
  h.repaintToolBar = [main] {
    if (QWidget* bar = main ? main->findChild<QWidget*>(QStringLiteral("pnlToolBar")) : nullptr) bar->repaint();
  };
  // Blocks in a local event loop until the form is hidden. Hiding ends the loop but keeps the form
  // for the next call.
  g_form->exec();
}
