#pragma once

#include "platform/UDialogs.h"

#include <functional>
#include <string>

// The door list as a document: its file name, its unsaved-change mark and the window
// title, and the New, Open, Save, Save as and close flows with their questions. What
// the document is stays with the callbacks: they write the file, read it, empty the
// list and show the title. A callback that is not set is skipped.
class TSave {
public:
  using TCallback = std::function<void(TSave &sender)>;

  explicit TSave(TDialogs &dialogs);

  TCallback OnTitleChange; // after every title update
  TCallback OnSave;        // write the document to FileName(); may throw
  TCallback OnOpen;        // read the document from FileName(); may throw
  TCallback OnNew;         // empty the document

  const std::string &AppTitle() const { return FAppTitle; }
  const std::string &Title() const { return FTitle; }
  const std::string &FileName() const { return FFileName; }
  const std::string &DefaultExt() const { return FDefaultExt; }
  bool Saved() const { return FSaved; }
  // What the open and save dialogs are run with.
  const TFileDialogOptions &OpenDialogOptions() const { return FOpenOptions; }
  const TFileDialogOptions &SaveDialogOptions() const { return FSaveOptions; }

  void SetDefaultExt(const std::string &ext);
  void SetFilter(const std::string &filter);
  void SetInitialDir(const std::string &folder);
  void SetAppTitle(const std::string &title);

  // The file name less its folder and its default extension ('Kitchen'); "" while the
  // document has no file.
  std::string DocumentName() const;
  // 'Corvanta- Kitchen*': the application title, the document name, and "*" while
  // modified.
  void UpdateTitle();
  void MarkModified();
  // Back at the state last saved or opened (undo found its way there): the "*" goes.
  void MarkUnmodified();
  void ResetDocument();

  // "Do you wish to save?" with Yes, No and Cancel.
  TAnswer AskSave();
  bool AskOverwrite();
  // Runs the save dialog (and the overwrite question); on success FileName() is the
  // chosen file.
  bool ChooseSaveFile();
  // Writes through OnSave. True when written; on failure the error is shown and the
  // document stays modified.
  bool WriteDocument();
  // Takes fileName and reads it through OnOpen. When reading fails the error is shown
  // and the document is left without a file name, so Save asks for one instead of
  // overwriting the file with what is left of the list.
  void ReadDocument(const std::string &fileName);

  void NewDocument();
  void OpenDocument();
  // Open as "Open..." does once a file is chosen, for a file named elsewhere (the
  // command line, the recent lists): offers to save, empties the list, reads the file.
  void OpenDocumentFile(const std::string &fileName);
  void SaveDocument();
  void SaveDocumentAs();
  // Offers to save unsaved changes before the window closes. False when the window
  // must stay open: the user cancelled, or chose to save and the write failed.
  bool CloseDocument();

private:
  // Offers to save unsaved changes; false when the user cancelled, or chose to save
  // and the write failed, so the flow must not go on and throw the changes away.
  bool SaveFirst();
  void ShowFailure(const std::string &what);

  TDialogs &FDialogs;
  std::string FAppTitle, FTitle, FFileName, FDefaultExt;
  bool FSaved = true;
  TFileDialogOptions FOpenOptions, FSaveOptions;
};

// Asks where to save an export: a save dialog with the one filter extension +
// "|*" + extension, then the overwrite question for an existing file. The chosen path,
// or an empty text when nothing is to be written.
std::string AskSaveFileName(TDialogs &dialogs, const std::string &extension,
                            const std::string &folder, const std::string &suggestedName);
