#include "core/Question.h"

#include <SDL.h>

#include <ostream>

#include "core/MainWindow.h"
#include "debug/LogStream.h"
#include "strings/CodePage.h"

const char* const kQuestionCaption = "Kestra? Kestra!";

namespace {

yes_no_hook_t& Hook() {
  static yes_no_hook_t hook;
  return hook;
}

// The system's box with the buttons Yes and No, owned by the main window;
// `unanswered` when it cannot be shown.
bool ShowBox(const std::string& text, const std::string& caption, bool unanswered) {
  const std::string message = sdk::strings::ToUtf8(text);
  const std::string title = sdk::strings::ToUtf8(caption);
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
  data.window = cMainWindow::GetHandle();
  data.title = title.c_str();
  data.message = message.c_str();
  data.numbuttons = 2;
  data.buttons = buttons;
  int answer = 0;
  if (SDL_ShowMessageBox(&data, &answer) != 0) {
    sdk::debug::log_stream() << "question box: " << SDL_GetError() << std::endl;
    return unanswered;
  }
  return answer == 1;
}

}  // namespace

bool AskYesNo(const char* text, bool unanswered) {
  if (Hook()) return Hook()(text, kQuestionCaption);
  return ShowBox(text, kQuestionCaption, unanswered);
}

void SetYesNoHook(yes_no_hook_t hook) { Hook() = std::move(hook); }
