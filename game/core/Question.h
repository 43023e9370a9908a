#pragma once
#include <functional>
#include <string>

// Caption of every yes/no question of the game.
extern const char* const kQuestionCaption;

// Asks a yes/no question owned by the main window (texts in CP936). True only
// for yes; false when no box can be shown.
bool AskYesNo(const char* text);

// Replaces the box with a function (tests answer questions this way); an empty
// function restores the box. The function gets the text and the caption.
using yes_no_hook_t = std::function<bool(const std::string& text, const std::string& caption)>;
void SetYesNoHook(yes_no_hook_t hook);
