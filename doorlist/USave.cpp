/*
 * Runs the door list's document flows for TSave. Each command that would discard the list first
 * goes through SaveFirst, and file choices go through TDialogs. The real reading, writing and
 * emptying are left to OnOpen, OnSave and OnNew. FSaved and FFileName are the state these flows
 * share, and each flow ends with UpdateTitle so OnTitleChange sees the current title. Exceptions
 * from OnSave and OnOpen are caught and shown as errors instead of passing out.
 */
#include "doorlist/USave.h"

#include "platform/UFiles.h"

#include <cctype>
#include <exception>

namespace {

const char *const SaveCaption = "Save?";
const char *const OverwriteText = "File already exists. Do you wish to overwrite it?";
const char *const BlankNameText = "File name is blank!";

// The comparison goes byte by byte through std::tolower on unsigned char, so a negative char is
// never passed to it.
bool EndsWithIgnoringCase(const std::string &text, const std::string &suffix) {
  if (suffix.size() > text.size())
    return false;
  const size_t start = text.size() - suffix.size();
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[start + i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

} // namespace

TSave::TSave(TDialogs &dialogs) : FDialogs(dialogs) {}

void TSave::SetDefaultExt(const std::string &ext) {
  // The extension is kept apart from the dialogs as well, because DocumentName strips it from the
  // title.
  FDefaultExt = ext;
  FOpenOptions.DefaultExt = ext;
  FSaveOptions.DefaultExt = ext;
}

void TSave::SetFilter(const std::string &filter) {
  FOpenOptions.Filter = filter;
  FSaveOptions.Filter = filter;
}

void TSave::SetInitialDir(const std::string &folder) {
  FOpenOptions.InitialDir = folder;
  FSaveOptions.InitialDir = folder;
}

void TSave::SetAppTitle(const std::string &title) {
  FAppTitle = title;
  UpdateTitle();
}

std::string TSave::DocumentName() const {
  std::string name = ExtractFileName(FFileName);
  // Only a real extension is dropped: a file named otherwise keeps its whole name.
  if (!FDefaultExt.empty() && EndsWithIgnoringCase(name, FDefaultExt))
    name.erase(name.size() - FDefaultExt.size());
  return name;
}

void TSave::UpdateTitle() {
  // Example: app title "App" and file "Kitchen.dlx", unsaved, give "App- Kitchen*".
  FTitle = FFileName.empty() ? FAppTitle : FAppTitle + "- " + DocumentName();
  if (!FSaved)
    FTitle += "*";
  if (OnTitleChange)
    OnTitleChange(*this);
}

void TSave::MarkModified() {
  FSaved = false;
  UpdateTitle();
}

void TSave::MarkUnmodified() {
  FSaved = true;
  UpdateTitle();
}

void TSave::ResetDocument() {
  // The title is not sent out here. NewDocument calls UpdateTitle after OnNew.
  FTitle = FAppTitle;
  FFileName.clear();
  FSaved = true;
}

TAnswer TSave::AskSave() { return FDialogs.ConfirmOrCancel(SaveCaption, "Do you wish to save?"); }

bool TSave::AskOverwrite() { return FDialogs.Confirm(SaveCaption, OverwriteText); }

bool TSave::ChooseSaveFile() {
  const auto chosen = FDialogs.SaveFileName(FSaveOptions);
  if (!chosen)
    return false;
  // The dialog offers the last choice again next time, as a kept dialog does.
  FSaveOptions.FileName = *chosen;
  if (FileExists(*chosen) && !AskOverwrite())
    return false;
  FFileName = *chosen;
  return true;
}

void TSave::ShowFailure(const std::string &what) { FDialogs.ShowError("Error", what); }

bool TSave::WriteDocument() {
  if (FFileName.empty()) {
    FDialogs.ShowMessage(BlankNameText);
    return false;
  }
  try {
    if (OnSave)
      OnSave(*this);
  } catch (const std::exception &error) {
    // Only a finished write counts as saved.
    UpdateTitle();
    ShowFailure(error.what());
    return false;
  }
  FSaved = true;
  UpdateTitle();
  return true;
}

void TSave::ReadDocument(const std::string &fileName) {
  // The name is set before OnOpen, because OnOpen reads from FileName().
  FSaved = true;
  FFileName = fileName;
  FOpenOptions.FileName = fileName;
  UpdateTitle();
  if (FFileName.empty()) {
    FDialogs.ShowMessage(BlankNameText);
    return;
  }
  try {
    if (OnOpen)
      OnOpen(*this);
  } catch (const std::exception &error) {
    FFileName.clear();
    UpdateTitle();
    ShowFailure(error.what());
  }
}

bool TSave::SaveFirst() {
  if (FSaved)
    return true;
  switch (AskSave()) {
  case TAnswer::Cancel:
    return false;
  case TAnswer::No:
    return true;
  case TAnswer::Yes:
    break;
  }
  if (FFileName.empty() && !ChooseSaveFile())
    return true;
  return WriteDocument();
}

void TSave::NewDocument() {
  if (!SaveFirst())
    return;
  ResetDocument();
  // The reset comes before OnNew, so the callback sees a document with no file name.
  if (OnNew)
    OnNew(*this);
  UpdateTitle();
}

void TSave::OpenDocument() {
  if (!SaveFirst())
    return;
  const auto chosen = FDialogs.OpenFileName(FOpenOptions);
  if (!chosen)
    return;
  // The list is emptied before the read, so a file that fails halfway leaves only what was read.
  if (OnNew)
    OnNew(*this);
  ReadDocument(*chosen);
}

void TSave::OpenDocumentFile(const std::string &fileName) {
  if (!SaveFirst())
    return;
  if (OnNew)
    OnNew(*this);
  ReadDocument(fileName);
}

void TSave::SaveDocument() {
  if (FFileName.empty() && !ChooseSaveFile())
    return;
  WriteDocument();
}

void TSave::SaveDocumentAs() {
  if (ChooseSaveFile())
    WriteDocument();
}

bool TSave::CloseDocument() { return SaveFirst(); }

std::string AskSaveFileName(TDialogs &dialogs, const std::string &extension,
                            const std::string &folder, const std::string &suggestedName) {
  TFileDialogOptions options;
  // Example: extension ".csv" gives the filter ".csv|*.csv".
  options.Filter = extension + "|*" + extension;
  options.DefaultExt = extension;
  options.FileName = suggestedName;
  options.InitialDir = folder;
  const auto chosen = dialogs.SaveFileName(options);
  if (!chosen)
    return "";
  if (FileExists(*chosen) && !dialogs.Confirm(SaveCaption, OverwriteText))
    return "";
  return *chosen;
}
