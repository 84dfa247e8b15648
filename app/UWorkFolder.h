#pragma once

#include "platform/UDialogs.h"

#include <string>

// The window's dialogs, with every file dialog started in the folder the user last
// worked in (the last file chosen, opened or saved) instead of wherever the program
// was started from. Everything else is passed on unchanged.
class TWorkFolderDialogs : public TDialogs {
public:
  TWorkFolderDialogs(TDialogs &dialogs, std::string workFolder);

  const std::string &WorkFolder() const { return FWorkFolder; }
  // The folder of a file the user has just worked with becomes the work folder.
  void NoteFile(const std::string &fileName);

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
  TFileDialogOptions InWorkFolder(const TFileDialogOptions &options) const;

  TDialogs &FDialogs;
  std::string FWorkFolder;
};

// Where the file dialogs start before the user has chosen a file: the user's documents
// folder, or the home folder when there is none.
std::string DefaultWorkFolder();
