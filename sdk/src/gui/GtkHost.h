// GTK beside the SDL game window: GTK is initialised once, and its dialogs run
// modally while the game window keeps its last frame on the screen and keeps
// answering the window system. Game input that arrives while a dialog is open
// is dropped; nothing of it is acted on after the dialog closes. Main thread
// only.
#pragma once

#include "gui/Message.h"

struct _GtkWidget;

namespace sdk::gui {

// A GTK widget (GtkWidget*), null for none.
using WidgetHandle = _GtkWidget*;

class GtkHost {
 public:
  // Initialises GTK on the first call. False when it cannot open a display;
  // the reason is written to the diagnostic log once. The answer of the first
  // call holds for the rest of the run.
  static bool Open();

  // Runs `dialog` (a GtkDialog the caller built after Open) as a modal dialog
  // above `owner` (may be null) until it answers, hides it and returns its
  // response id; the caller reads its widgets and then destroys it
  // (gtk_widget_destroy). A quit signal (QuitSignalled) answers
  // GTK_RESPONSE_CANCEL.
  static int Run(WidgetHandle dialog, WindowHandle owner);

  // One tick of what the game windows do while a dialog runs: the window
  // events queued in SDL are dispatched to their windows (so a window that was
  // exposed presents its frame again), except close requests; every input
  // event (keys, text, mouse, joystick, controller, touch) is dropped.
  static void KeepWindowsAlive();

  // Drops every queued input event, after taking what the window system has
  // sent so far.
  static void DropInput();

  // A function asked at every tick while a dialog runs; when it answers true
  // (a later start of the program asked for its window) the dialog comes to
  // the front. Null: none.
  using raise_query_t = bool (*)();
  static void SetRaiseQuery(raise_query_t query);

  // Milliseconds between two ticks of KeepWindowsAlive while a dialog runs.
  static constexpr unsigned kTickMs = 15;
};

}  // namespace sdk::gui
