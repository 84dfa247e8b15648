/*
 * Scripted TDialogs. Each call is first appended to FCalls with its kind, then takes the front
 * answer from the queue for that kind. An empty queue goes to Missing, and the call returns a
 * refusing answer (false, Cancel, null or nullopt).
 */
#include "tests/support/FakeDialogs.h"

#include <gtest/gtest.h>

// Only shown texts count; questions, prompts and file dialogs are left out.
std::vector<std::string> TFakeDialogs::Messages() const {
  std::vector<std::string> texts;
  for (const auto &call : FCalls)
    if (call.Kind == "message" || call.Kind == "error")
      texts.push_back(call.Text);
  return texts;
}

// Lets a test check that every scripted answer was actually asked for.
bool TFakeDialogs::AllAnswersUsed() const {
  return FConfirms.empty() && FInputs.empty() && FOpens.empty() && FSaves.empty() &&
         FColors.empty() && FPrints.empty();
}

// ADD_FAILURE is non-fatal, so the code under test carries on with the refusing answer.
void TFakeDialogs::Missing(const std::string &what) {
  if (Unanswered)
    Unanswered(what);
  else
    ADD_FAILURE() << "unexpected dialog: " << what;
}

void TFakeDialogs::ShowMessage(const std::string &text) {
  FCalls.push_back({"message", "", text, {}});
}

void TFakeDialogs::ShowError(const std::string &caption, const std::string &text) {
  FCalls.push_back({"error", caption, text, {}});
}

// Confirm shares FConfirms with ConfirmOrCancel, so answers are used in call order across both. A
// queued Cancel here fails the test and reads as false.
bool TFakeDialogs::Confirm(const std::string &caption, const std::string &text) {
  FCalls.push_back({"confirm", caption, text, {}});
  if (FConfirms.empty()) {
    Missing("confirm: " + caption + " / " + text);
    return false;
  }
  const TAnswer answer = FConfirms.front();
  FConfirms.pop_front();
  if (answer == TAnswer::Cancel)
    ADD_FAILURE() << "Cancel answered to a question without Cancel: " << text;
  return answer == TAnswer::Yes;
}

// An empty queue answers Cancel, the most refusing of the three answers.
TAnswer TFakeDialogs::ConfirmOrCancel(const std::string &caption, const std::string &text) {
  TCall call{"confirm", caption, text, {}};
  call.OffersCancel = true;
  FCalls.push_back(call);
  if (FConfirms.empty()) {
    Missing("confirm: " + caption + " / " + text);
    return TAnswer::Cancel;
  }
  const TAnswer answer = FConfirms.front();
  FConfirms.pop_front();
  return answer;
}

// A queued nullopt acts as a cancelled prompt: false is returned and value is left unchanged.
bool TFakeDialogs::InputQuery(const std::string &caption, const std::string &prompt,
                              std::string &value) {
  FCalls.push_back({"input", caption, prompt, {}});
  if (FInputs.empty()) {
    Missing("input: " + caption + " / " + prompt);
    return false;
  }
  auto answer = FInputs.front();
  FInputs.pop_front();
  if (!answer)
    return false;
  value = *answer;
  return true;
}

std::optional<std::string> TFakeDialogs::OpenFileName(const TFileDialogOptions &options) {
  FCalls.push_back({"open", options.Title, options.Filter, options});
  if (FOpens.empty()) {
    Missing("open file dialog");
    return std::nullopt;
  }
  auto answer = FOpens.front();
  FOpens.pop_front();
  return answer;
}

std::optional<std::string> TFakeDialogs::SaveFileName(const TFileDialogOptions &options) {
  FCalls.push_back({"save", options.Title, options.Filter, options});
  if (FSaves.empty()) {
    Missing("save file dialog");
    return std::nullopt;
  }
  auto answer = FSaves.front();
  FSaves.pop_front();
  return answer;
}

// Recorded as a "print" call with an empty request.
std::unique_ptr<TPrintJob> TFakeDialogs::PrintDialog() { return PrintDialogFor({}); }

std::unique_ptr<TPrintJob> TFakeDialogs::PrintDialogFor(const TPrintRequest &request) {
  TCall call{"print", request.JobName, request.PdfFileName, {}};
  call.PrintRequest = request;
  FCalls.push_back(call);
  if (FPrints.empty()) {
    Missing("print dialog");
    return nullptr;
  }
  auto factory = std::move(FPrints.front());
  FPrints.pop_front();
  // A null factory and a factory that returns null both act as a cancelled print dialog.
  return factory ? factory() : nullptr;
}

std::optional<TColor> TFakeDialogs::ChooseColor(TColor initial) {
  // The initial colour is kept as text in the call record.
  FCalls.push_back({"color", "", std::to_string(initial), {}});
  if (FColors.empty()) {
    Missing("colour dialog");
    return std::nullopt;
  }
  auto answer = FColors.front();
  FColors.pop_front();
  return answer;
}

