// Message boxes: a question with the buttons Yes and No, or an error with OK.
// They are GTK message dialogs (Pango draws every character through
// fontconfig); SDL's own box only where GTK cannot open a display. Main
// thread only.
#pragma once

#include <functional>
#include <string>

#include "gui/Message.h"

namespace sdk::gui {

enum class MessageBoxKind { YesNo, Error };

enum class MessageBoxAnswer {
  Failed,  // no box could be shown (logged)
  Yes,
  No,      // also closing a question without choosing
  Ok,      // an error box was closed
};

// Shows a box above `owner` (may be null). text and title are in the system
// code page (CP936); they are shown as the characters they stand for.
MessageBoxAnswer ShowMessageBox(WindowHandle owner, const std::string& text,
                                const std::string& title, MessageBoxKind kind);

// Replaces every box with a function (tests), which gets the text and title
// as the box would show them (UTF-8). An empty function restores the boxes.
using message_box_hook_t = std::function<MessageBoxAnswer(
    const std::string& utf8Text, const std::string& utf8Title, MessageBoxKind kind)>;
void SetMessageBoxHook(message_box_hook_t hook);

}  // namespace sdk::gui
