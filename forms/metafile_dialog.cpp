/*
 * Turns a MetafileSaveDialog description into a modal Qt save dialog and returns the accepted
 * path, or nullopt.
 */
#include "forms/metafile_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

std::optional<std::string> AskMetafilePath(QWidget* parent, const MetafileSaveDialog& d) {
  QFileDialog dialog(parent, QString::fromStdString(d.title));
  dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The filter is "description|patterns|description|patterns"; Qt reads
  // the patterns from the parentheses of each description.
  QStringList parts = QString::fromStdString(d.filter).split(QLatin1Char('|'));
  QStringList filters;
  // "A (*.x)|*.x|B (*.y)|*.y" splits into four parts; steps of 2 keep parts 0 and 2.
  for (qsizetype i = 0; i < parts.size(); i += 2) filters << parts[i];
  dialog.setNameFilters(filters);
  QString ext = QString::fromStdString(d.defaultExtension);
  // ".abc" becomes "abc".
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  dialog.setDefaultSuffix(ext);
  // Qt's option is the negative one, hence the inversion.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !d.askBeforeOverwrite);
  if (!d.initialFolder.empty() && QDir(QString::fromStdString(d.initialFolder)).exists())
    dialog.setDirectory(QString::fromStdString(d.initialFolder));
  dialog.selectFile(QString::fromStdString(d.fileName));
  // An accepted dialog without a selected file counts as a cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}
