/*
 * Wraps another TDialogs: open and save dialogs start in FWorkFolder, and the folder of each file
 * chosen there, or passed to NoteFile, becomes the new FWorkFolder. The next dialog therefore
 * starts where the last file was. Every other call is forwarded unchanged to the wrapped dialogs.
 */
#include "app/UWorkFolder.h"

#include "platform/UFiles.h"

#include <QDir>
#include <QStandardPaths>

TWorkFolderDialogs::TWorkFolderDialogs(TDialogs &dialogs, std::string workFolder)
    : FDialogs(dialogs), FWorkFolder(std::move(workFolder)) {}

// The folder is what precedes the name, its delimiter kept: "C:\Jobs\a.doorlist" gives "C:\Jobs\".
// A bare name with no folder leaves the work folder as it was.
void TWorkFolderDialogs::NoteFile(const std::string &fileName) {
  const std::string name = ExtractFileName(fileName);
  if (name.size() < fileName.size())
    FWorkFolder = fileName.substr(0, fileName.size() - name.size());
}

TFileDialogOptions TWorkFolderDialogs::InWorkFolder(const TFileDialogOptions &options) const {
  TFileDialogOptions inFolder = options;
  // With no work folder, the caller's own InitialDir stays.
  if (!FWorkFolder.empty())
    inFolder.InitialDir = FWorkFolder;
  return inFolder;
}

std::optional<std::string> TWorkFolderDialogs::OpenFileName(const TFileDialogOptions &options) {
  auto chosen = FDialogs.OpenFileName(InWorkFolder(options));
  // A cancelled dialog returns nothing and leaves the work folder unchanged.
  if (chosen)
    NoteFile(*chosen);
  return chosen;
}

std::optional<std::string> TWorkFolderDialogs::SaveFileName(const TFileDialogOptions &options) {
  auto chosen = FDialogs.SaveFileName(InWorkFolder(options));
  if (chosen)
    NoteFile(*chosen);
  return chosen;
}

void TWorkFolderDialogs::ShowMessage(const std::string &text) { FDialogs.ShowMessage(text); }
void TWorkFolderDialogs::ShowError(const std::string &caption, const std::string &text) {
  FDialogs.ShowError(caption, text);
}
bool TWorkFolderDialogs::Confirm(const std::string &caption, const std::string &text) {
  return FDialogs.Confirm(caption, text);
}
TAnswer TWorkFolderDialogs::ConfirmOrCancel(const std::string &caption, const std::string &text) {
  return FDialogs.ConfirmOrCancel(caption, text);
}
bool TWorkFolderDialogs::InputQuery(const std::string &caption, const std::string &prompt,
                                    std::string &value) {
  return FDialogs.InputQuery(caption, prompt, value);
}
std::unique_ptr<TPrintJob> TWorkFolderDialogs::PrintDialog() { return FDialogs.PrintDialog(); }
std::unique_ptr<TPrintJob> TWorkFolderDialogs::PrintDialogFor(const TPrintRequest &request) {
  return FDialogs.PrintDialogFor(request);
}
std::optional<TColor> TWorkFolderDialogs::ChooseColor(TColor initial) {
  return FDialogs.ChooseColor(initial);
}

std::string DefaultWorkFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Falls back to the home folder when Qt gives no documents folder or it does not exist.
  if (folder.isEmpty() || !QDir(folder).exists())
    folder = QDir::homePath();
  // Ends in a delimiter, the same form NoteFile stores.
  return IncludeTrailingPathDelimiter(folder.toStdString());
}
