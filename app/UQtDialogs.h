#pragma once

#include "platform/UDialogs.h"

#include <QString>

class QWidget;

// A filter of the form "Description|*.ext" (several pairs joined by "|", a pair's
// masks joined by ";") in Qt's form "Description (*.ext);;...". A description that
// already ends in its masks in brackets is kept as it is.
QString QtFileFilter(const std::string &filter);

// The chosen file name with the default extension (".doorlist") added when the name
// typed has no extension of its own.
std::string WithDefaultExt(const std::string &fileName, const std::string &defaultExt);

// The program's dialogs on Qt's message, input, file and colour dialogs. Every dialog
// is modal over parent.
class TQtDialogs : public TDialogs {
public:
  explicit TQtDialogs(QWidget *parent);

  void ShowMessage(const std::string &text) override;
  void ShowError(const std::string &caption, const std::string &text) override;
  bool Confirm(const std::string &caption, const std::string &text) override;
  TAnswer ConfirmOrCancel(const std::string &caption, const std::string &text) override;
  bool InputQuery(const std::string &caption, const std::string &prompt,
                  std::string &value) override;
  std::optional<std::string> OpenFileName(const TFileDialogOptions &options) override;
  std::optional<std::string> SaveFileName(const TFileDialogOptions &options) override;
  std::unique_ptr<TPrintJob> PrintDialog() override;
  std::unique_ptr<TPrintJob> PrintDialogFor(const TPrintRequest &request) override;
  std::optional<TColor> ChooseColor(TColor initial) override;

private:
  std::optional<std::string> RunFileDialog(const TFileDialogOptions &options, bool save);

  QWidget *FParent;
};
