/*
 * Builds a help dialog that reads the HTML guide once, in the constructor, and works from that
 * loaded text afterwards. Open brings the window forward and moves the focus to the search box or
 * to the guide. The Find button and the Return key both hand the box's text to Find, which
 * searches from the browser's text cursor, where the last match left it.
 */
#include "forms/help_viewer.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HelpViewer::HelpViewer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHelp"));
  setWindowTitle(QStringLiteral("Vantorel Help"));
  setModal(false);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("txtHelp"));
  browser_->setOpenExternalLinks(false);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("txtHelpSearch"));
  search_->setPlaceholderText(QStringLiteral("Keyword"));
  auto* find = new QPushButton(QStringLiteral("&Find"), this);
  find->setObjectName(QStringLiteral("cmdHelpFind"));
  auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
  contents->setObjectName(QStringLiteral("cmdHelpContents"));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Search:"), this));
  row->addWidget(search_, 1);
  row->addWidget(find);
  row->addWidget(contents);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(browser_, 1);
  connect(find, &QPushButton::clicked, this, [this] { Find(search_->text()); });
  connect(search_, &QLineEdit::returnPressed, this, [this] { Find(search_->text()); });
  connect(contents, &QPushButton::clicked, this, [this] { browser_->scrollToAnchor(QStringLiteral("contents")); });
  QFile f(GuidePath());
  // A guide that can't be read does not stop the dialog: it opens all the same and shows the path
  // it tried.
  if (f.open(QIODevice::ReadOnly))
    browser_->setHtml(QString::fromUtf8(f.readAll()));
  else
    browser_->setPlainText(QStringLiteral("The help file was not found: ") + GuidePath());
  resize(760, 620);
}

QString HelpViewer::GuidePath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/Vantorel.html");
}

void HelpViewer::Open(bool search) {
  show();
  raise();
  activateWindow();
  if (search) {
    search_->setFocus();
    search_->selectAll();
  } else {
    browser_->scrollToAnchor(QStringLiteral("contents"));
    browser_->setFocus();
  }
}

bool HelpViewer::Find(const QString& text) {
  if (text.isEmpty()) return false;
  if (browser_->find(text)) return true;
  // Nothing between the cursor and the end: start over from the top, so a match that lies before
  // the cursor is still found. When this fails too, the cursor stays at the start.
  QTextCursor c = browser_->textCursor();
  c.movePosition(QTextCursor::Start);
  browser_->setTextCursor(c);
  return browser_->find(text);
}
