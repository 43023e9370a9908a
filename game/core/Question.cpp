/*
 * Sends yes/no questions either to an installed hook or to a modal message box over the main
 * window, and shows error boxes the same way.
 */
#include "core/Question.h"

#include "core/MainWindow.h"
#include "gui/MessageBox.h"

const char* const kQuestionCaption = "Kestra? Kestra!";

namespace {

// A function-local static, so the hook exists whenever AskYesNo or SetYesNoHook first runs.
yes_no_hook_t& Hook() {
  static yes_no_hook_t hook;
  return hook;
}

}  // namespace

bool AskYesNo(const char* text, bool unanswered) {
  if (Hook()) return Hook()(text, kQuestionCaption);
  switch (sdk::gui::ShowMessageBox(cMainWindow::GetHandle(), text, kMainWindowTitle,
                                   sdk::gui::MessageBoxKind::YesNo)) {
    case sdk::gui::MessageBoxAnswer::Yes: return true;
    // A box that could not be shown yields the caller's default; any other answer reads as false.
    case sdk::gui::MessageBoxAnswer::Failed: return unanswered;
    default: return false;
  }
}

void SetYesNoHook(yes_no_hook_t hook) { Hook() = std::move(hook); }

void ShowErrorMessage(const std::string& text) {
  sdk::gui::ShowMessageBox(cMainWindow::GetHandle(), text, kMainWindowTitle,
                           sdk::gui::MessageBoxKind::Error);
}
