#pragma once
#include <functional>
#include <string>

// Caption of every yes/no question of the game.
extern const char* const kQuestionCaption;

// Asks a yes/no question owned by the main window (texts in CP936). True for
// yes. When no box can be shown (no message system on this display) the
// failure is logged and `unanswered` is the answer.
bool AskYesNo(const char* text, bool unanswered = false);

// Replaces the box with a function (tests answer questions this way); an empty
// function restores the box. The function gets the text and the caption.
using yes_no_hook_t = std::function<bool(const std::string& text, const std::string& caption)>;
void SetYesNoHook(yes_no_hook_t hook);
