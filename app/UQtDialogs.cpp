/*
 * Puts the program's dialog calls onto Qt dialogs that are modal over FParent. Open and save both
 * go through RunFileDialog. It turns the program's pipe-separated filter into Qt's form with
 * QtFileFilter. It then adds the default extension with WithDefaultExt to a chosen name that lacks
 * one.
 */
#include "app/UQtDialogs.h"

#include "app/UQtGrid.h"
#include "app/UQtPrintJob.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

QString QtFileFilter(const std::string &filter) {
  const QStringList parts = QString::fromStdString(filter).split(u'|');
  QStringList entries;
  // Parts alternate description and masks, so i steps by two: "Door lists|*.doorlist;*.txt|All|*"
  // becomes "Door lists (*.doorlist *.txt);;All (*)".
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    // An odd count of parts leaves a last description with no masks.
    if (i + 1 >= parts.size()) {
      // A description without masks: show it, matching everything.
      if (!description.isEmpty())
        entries << description + QStringLiteral(" (*)");
      break;
    }
    QStringList masks = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString &mask : masks)
      mask = mask.trimmed();
    const QString maskText = masks.join(u' ');
    const QString bracketed = QStringLiteral("(") + maskText + QStringLiteral(")");
    // A description such as "Text (*.txt)" for the mask "*.txt" already names its masks and is not
    // bracketed twice.
    if (description.endsWith(bracketed))
      entries << description;
    else if (description.isEmpty())
      entries << bracketed;
    else
      entries << description + u' ' + bracketed;
  }
  return entries.join(QStringLiteral(";;"));
}

std::string WithDefaultExt(const std::string &fileName, const std::string &defaultExt) {
  if (fileName.empty() || defaultExt.empty())
    return fileName;
  // A name with a suffix of its own, such as "Kitchen.txt", is kept. "Kitchen." has an empty
  // suffix and goes on.
  if (!QFileInfo(QString::fromStdString(fileName)).suffix().isEmpty())
    return fileName;
  // A name typed as "Kitchen." gets "doorlist", not a second dot.
  if (fileName.back() == '.' && defaultExt.front() == '.')
    return fileName + defaultExt.substr(1);
  // An extension given without its dot: "Kitchen" with "doorlist" gives "Kitchen.doorlist".
  if (defaultExt.front() != '.')
    return fileName + "." + defaultExt;
  return fileName + defaultExt;
}

TQtDialogs::TQtDialogs(QWidget *parent) : FParent(parent) {}

void TQtDialogs::ShowMessage(const std::string &text) {
  // The box has no caption of its own, so it takes the application's display name as its title.
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                  QString::fromStdString(text), QMessageBox::Ok, FParent);
  box.exec();
}

void TQtDialogs::ShowError(const std::string &caption, const std::string &text) {
  QMessageBox::critical(FParent, QString::fromStdString(caption), QString::fromStdString(text));
}

bool TQtDialogs::Confirm(const std::string &caption, const std::string &text) {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(caption),
                  QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, FParent);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

TAnswer TQtDialogs::ConfirmOrCancel(const std::string &caption, const std::string &text) {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(caption),
                  QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, FParent);
  box.setDefaultButton(QMessageBox::Yes);
  // Enter answers Yes. Escape or closing the box gives Cancel, as does any other result through
  // the default case.
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
  case QMessageBox::Yes:
    return TAnswer::Yes;
  case QMessageBox::No:
    return TAnswer::No;
  default:
    return TAnswer::Cancel;
  }
}

bool TQtDialogs::InputQuery(const std::string &caption, const std::string &prompt,
                            std::string &value) {
  bool ok = false;
  const QString text = QInputDialog::getText(FParent, QString::fromStdString(caption),
                                             QString::fromStdString(prompt), QLineEdit::Normal,
                                             QString::fromStdString(value), &ok);
  // A cancelled query leaves value as the caller passed it.
  if (ok)
    value = text.toStdString();
  return ok;
}

std::optional<std::string> TQtDialogs::RunFileDialog(const TFileDialogOptions &options, bool save) {
  QFileDialog dialog(FParent, QString::fromStdString(options.Title),
                     QString::fromStdString(options.InitialDir), QtFileFilter(options.Filter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The flows ask "File already exists. Do you wish to overwrite it?" themselves.
  if (save)
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!options.DefaultExt.empty()) {
    const std::string &ext = options.DefaultExt;
    // Qt's default suffix is written without its leading dot.
    dialog.setDefaultSuffix(QString::fromStdString(ext.front() == '.' ? ext.substr(1) : ext));
  }
  if (!options.FileName.empty())
    dialog.selectFile(QString::fromStdString(options.FileName));
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.front().isEmpty())
    return std::nullopt;
  // Native dialogs may ignore the default suffix; add it here as well. A file that
  // exists as chosen is opened as it is.
  const std::string chosen = files.front().toStdString();
  // An existing file opened without an extension, such as "Notes", is opened under that name
  // rather than "Notes.doorlist". A save always gets the default extension when the name has none.
  if (!save && QFileInfo::exists(files.front()))
    return chosen;
  return WithDefaultExt(chosen, options.DefaultExt);
}

std::optional<std::string> TQtDialogs::OpenFileName(const TFileDialogOptions &options) {
  return RunFileDialog(options, false);
}

std::optional<std::string> TQtDialogs::SaveFileName(const TFileDialogOptions &options) {
  return RunFileDialog(options, true);
}

std::unique_ptr<TPrintJob> TQtDialogs::PrintDialog() { return ExecuteQtPrintDialog(FParent); }

std::unique_ptr<TPrintJob> TQtDialogs::PrintDialogFor(const TPrintRequest &request) {
  return ExecuteQtPrintDialog(FParent, request);
}

std::optional<TColor> TQtDialogs::ChooseColor(TColor initial) {
  const QColor chosen = QColorDialog::getColor(ToQColor(initial), FParent);
  // A cancelled colour dialog gives an invalid QColor, reported as no choice.
  if (!chosen.isValid())
    return std::nullopt;
  return FromQColor(chosen);
}
