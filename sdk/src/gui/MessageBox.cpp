/*
 * Shows a message box with an OK button or a Yes/No question, converting text and title from the
 * code page to UTF-8 first. A test hook answers when set; otherwise a GTK dialog runs through
 * GtkHost when a display opens, and SDL's own box is the fallback, which answers Failed when it
 * cannot be shown.
 */
#include "gui/MessageBox.h"

#include <SDL.h>
#include <gtk/gtk.h>

#include <ostream>

#include "debug/LogStream.h"
#include "gui/GtkHost.h"
#include "strings/CodePage.h"

namespace sdk::gui {

namespace {

message_box_hook_t& Hook() {
  static message_box_hook_t hook;
  return hook;
}

MessageBoxAnswer ShowGtkBox(WindowHandle owner, const std::string& text, const std::string& title,
                            MessageBoxKind kind) {
  const bool question = kind == MessageBoxKind::YesNo;
  // The text goes in as a "%s" argument so that any '%' in it is shown, not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(
      nullptr, GTK_DIALOG_MODAL, question ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_ERROR,
      question ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  if (question) gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
  // The owner goes to GtkHost::Run rather than being the parent here; any response but Yes, a
  // closed box or a quit-signal cancel included, counts as No.
  const int response = GtkHost::Run(dialog, owner);
  gtk_widget_destroy(dialog);
  if (!question) return MessageBoxAnswer::Ok;
  return response == GTK_RESPONSE_YES ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
}

// SDL's box draws with core X fonts: CJK text may not show there.
MessageBoxAnswer ShowSdlBox(WindowHandle owner, const std::string& text, const std::string& title,
                            MessageBoxKind kind) {
  const bool question = kind == MessageBoxKind::YesNo;
  // Button ids: 1 is Yes, 0 No and 2 OK; Return picks Yes and Escape No, and any answer other than
  // 1 counts as No.
  const SDL_MessageBoxButtonData yesNo[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  const SDL_MessageBoxButtonData ok[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "OK"},
  };
  SDL_MessageBoxData data{};
  data.flags = question ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR;
  data.window = owner;
  data.title = title.c_str();
  data.message = text.c_str();
  data.numbuttons = question ? 2 : 1;
  data.buttons = question ? yesNo : ok;
  int answer = -1;
  if (SDL_ShowMessageBox(&data, &answer) != 0) {
    debug::log_stream() << "ShowMessageBox: no box can be shown: " << SDL_GetError() << std::endl;
    return MessageBoxAnswer::Failed;
  }
  if (!question) return MessageBoxAnswer::Ok;
  return answer == 1 ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
}

}  // namespace

MessageBoxAnswer ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& title,
                                MessageBoxKind kind) {
  const std::string utf8Text = strings::ToUtf8(text);
  const std::string utf8Title = strings::ToUtf8(title);
  if (Hook()) return Hook()(utf8Text, utf8Title, kind);
  if (GtkHost::Open()) return ShowGtkBox(owner, utf8Text, utf8Title, kind);
  return ShowSdlBox(owner, utf8Text, utf8Title, kind);
}

void SetMessageBoxHook(message_box_hook_t hook) { Hook() = std::move(hook); }

}  // namespace sdk::gui
