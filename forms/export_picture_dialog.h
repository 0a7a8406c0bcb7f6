// File, Export Picture: the current window, or all windows stacked on one
// picture, as PNG, SVG or PDF at a size the user chooses; and Copy Picture
// (Ctrl+C in a plot, the Action menu), which puts the current window's
// picture on the clipboard as an image and as SVG.
#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

class ExportPictureDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ExportPictureDialog(QWidget* parent);
  bool allWindows() const;
  int formatIndex() const;  // 0 PNG, 1 SVG, 2 PDF
  QSize pictureSize() const;

 private:
  void Sync();
  QRadioButton* optCurrent_ = nullptr;
  QRadioButton* optAll_ = nullptr;
  QComboBox* cboFormat_ = nullptr;
  QSpinBox* txtWidth_ = nullptr;
  QSpinBox* txtHeight_ = nullptr;
  QLabel* lblSize_ = nullptr;
};

// Where the picture goes: asked with a save dialog (the proposal is the
// data file's name with the format's extension beside it); nothing on cancel.
using PictureAskPath = std::function<std::optional<QString>(const QString& proposal, const QString& filter)>;

// Shows the dialog, then the save dialog, and writes the picture. The
// status line says where it went; a failure is the "Exporting Picture:"
// operation error.
void ExportPictureCommand(QWidget* parent, const PictureAskPath& askPath);
// Writes the picture without the dialog: the slots to show (one, or all
// stacked), the format index and the size (PNG and SVG).
void ExportPicture(bool allWindows, int formatIndex, QSize size, const PictureAskPath& askPath);

// Copy Picture: the current window's picture, at its size on screen, on the
// clipboard as an image and as SVG.
void CopyPictureCommand();
