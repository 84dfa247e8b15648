#pragma once

#include "platform/UCanvas.h"
#include "platform/UColor.h"

#include <memory>
#include <optional>
#include <string>

struct TFileDialogOptions {
  std::string Title;
  std::string InitialDir;
  std::string Filter;     // "Description|*.ext", several pairs joined by "|"
  std::string DefaultExt; // with its leading ".", e.g. ".doorlist"
  std::string FileName;   // suggested file name
};

// The answer to a question that may also be called off.
enum class TAnswer { Yes, No, Cancel };

// What a print dialog is opened for: the job's name, which the dialog shows in its
// title, and the PDF file it proposes when the user prints to a file.
struct TPrintRequest {
  std::string JobName;     // 'Smith Kitchen - Cut List'
  std::string PdfFileName; // a full path ending in ".pdf"
  // The paper the job is made for, in inches, with the least margins the printer allows
  // (a label sheet); 0 leaves the printer's paper and margins.
  double PaperWidth = 0;
  double PaperHeight = 0;
  // Without a paper of the job's own: Letter proposed (a shop measuring in inches), or
  // else the system's paper.
  bool LetterPaper = false;
};

// Every message, question and choice a flow puts to the user goes through here, so
// the window answers with real dialogs and the tests with scripted ones.
class TDialogs {
public:
  virtual ~TDialogs() = default;

  // A modal box with one text and an OK button.
  virtual void ShowMessage(const std::string &text) = 0;
  // A modal box with a caption, an error or information text and an OK button.
  virtual void ShowError(const std::string &caption, const std::string &text) = 0;
  // A confirmation box with the question icon and Yes and No; true for Yes.
  virtual bool Confirm(const std::string &caption, const std::string &text) = 0;
  // A confirmation box with the question icon and Yes, No and Cancel; Escape and the
  // close box answer Cancel. Dialogs that cannot offer Cancel ask as Confirm does.
  virtual TAnswer ConfirmOrCancel(const std::string &caption, const std::string &text) {
    return Confirm(caption, text) ? TAnswer::Yes : TAnswer::No;
  }
  // An input box: caption, prompt, one text field starting with value, OK and Cancel.
  // True when OK was pressed; value then holds the text typed.
  virtual bool InputQuery(const std::string &caption, const std::string &prompt,
                          std::string &value) = 0;
  // File dialogs; empty when cancelled.
  virtual std::optional<std::string> OpenFileName(const TFileDialogOptions &options) = 0;
  virtual std::optional<std::string> SaveFileName(const TFileDialogOptions &options) = 0;
  // The print dialog; a job on the chosen printer, or null when cancelled.
  virtual std::unique_ptr<TPrintJob> PrintDialog() = 0;
  // The print dialog for one named job; dialogs that cannot show the name run the
  // plain one.
  virtual std::unique_ptr<TPrintJob> PrintDialogFor(const TPrintRequest &request) {
    (void)request;
    return PrintDialog();
  }
  // The colour dialog starting at initial; empty when cancelled.
  virtual std::optional<TColor> ChooseColor(TColor initial) = 0;
};

// Dialogs where nobody answers: messages go nowhere, every question is answered No and
// every choice is called off. For programs without a window; override what they report.
class TNoDialogs : public TDialogs {
public:
  void ShowMessage(const std::string &) override {}
  void ShowError(const std::string &, const std::string &) override {}
  bool Confirm(const std::string &, const std::string &) override { return false; }
  bool InputQuery(const std::string &, const std::string &, std::string &) override {
    return false;
  }
  std::optional<std::string> OpenFileName(const TFileDialogOptions &) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveFileName(const TFileDialogOptions &) override {
    return std::nullopt;
  }
  std::unique_ptr<TPrintJob> PrintDialog() override { return nullptr; }
  std::optional<TColor> ChooseColor(TColor) override { return std::nullopt; }
};
