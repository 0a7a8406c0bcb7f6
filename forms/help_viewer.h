// The help viewer: the user guide next to the program, with a keyword
// search for Help, Search.
#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QTextBrowser>

class HelpViewer : public QDialog {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* parent);
  // Opens the guide at its contents, or with the search box focused.
  void Open(bool search);
  // Finds text from the present position on (wrapping once); false when absent.
  bool Find(const QString& text);
  QTextBrowser* browser() const { return browser_; }
  QLineEdit* searchBox() const { return search_; }
  static QString GuidePath();

 private:
  QTextBrowser* browser_;
  QLineEdit* search_;
};
