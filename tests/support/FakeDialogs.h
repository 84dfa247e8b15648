#pragma once

#include "platform/UDialogs.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// A scripted TDialogs: answers are queued by the test, every call is recorded.
// A call with no answer queued fails the test (through the Unanswered callback)
// and gets a "No"/"Cancel" answer.
class TFakeDialogs : public TDialogs {
public:
  struct TCall {
    std::string Kind;  // "message", "error", "confirm", "input", "open", "save", "print", "color"
    std::string Caption;
    std::string Text;  // message text, question or prompt
    TFileDialogOptions FileOptions;
    bool OffersCancel = false;    // a "confirm" with Yes, No and Cancel
    TPrintRequest PrintRequest{}; // a "print" for a named job
  };

  // Queue answers, consumed in order by calls of the matching kind.
  // Yes or No to Confirm or ConfirmOrCancel; Cancel only to ConfirmOrCancel.
  void AnswerConfirm(bool yes) { FConfirms.push_back(yes ? TAnswer::Yes : TAnswer::No); }
  void AnswerCancel() { FConfirms.push_back(TAnswer::Cancel); }
  void AnswerInput(std::optional<std::string> text) { FInputs.push_back(std::move(text)); }
  void AnswerOpen(std::optional<std::string> path) { FOpens.push_back(std::move(path)); }
  void AnswerSave(std::optional<std::string> path) { FSaves.push_back(std::move(path)); }
  void AnswerColor(std::optional<TColor> color) { FColors.push_back(color); }
  // Print dialogs: the factory makes the job, or returns null for a cancelled dialog.
  void AnswerPrint(std::function<std::unique_ptr<TPrintJob>()> factory) {
    FPrints.push_back(std::move(factory));
  }

  const std::vector<TCall> &Calls() const { return FCalls; }
  std::vector<std::string> Messages() const;  // texts of "message" and "error" calls
  bool AllAnswersUsed() const;

  std::function<void(const std::string &)> Unanswered;  // set by the test framework glue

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
  void Missing(const std::string &what);

  std::vector<TCall> FCalls;
  std::deque<TAnswer> FConfirms;
  std::deque<std::optional<std::string>> FInputs, FOpens, FSaves;
  std::deque<std::optional<TColor>> FColors;
  std::deque<std::function<std::unique_ptr<TPrintJob>()>> FPrints;
};

