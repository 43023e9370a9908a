#pragma once
#include <functional>
#include <string>

// Caption that the yes/no hook receives with every question of the game.
extern const char* const kQuestionCaption;

// Asks a yes/no question (text in CP936) in a message box titled like the main
// window and above it. True for yes. When no box can be shown (no display) the
// failure is logged and `unanswered` is the answer.
bool AskYesNo(const char* text, bool unanswered = false);

// Replaces the box with a function (tests answer questions this way); an empty
// function restores the box. The function gets the text and the caption.
using yes_no_hook_t = std::function<bool(const std::string& text, const std::string& caption)>;
void SetYesNoHook(yes_no_hook_t hook);

// Tells the player of an error (text in CP936) in a message box titled like
// the main window; nothing where no box can be shown.
void ShowErrorMessage(const std::string& text);
