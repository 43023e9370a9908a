/*
 * Lets GTK dialogs run modally beside the SDL game window. Open initialises GTK once and keeps the
 * result. Run makes the dialog modal and keeps it above the owner, then a GLib timer calls Tick
 * every kTickMs while gtk_dialog_run spins; Tick cancels on a quit signal, raises the dialog on
 * request and has KeepWindowsAlive serve the SDL windows. Input is dropped both before and after
 * the dialog.
 */
#include "gui/GtkHost.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstdlib>
#include <ostream>
#include <vector>

#include "debug/LogStream.h"
#include "gui/QuitSignal.h"
#include "gui/Window.h"

namespace sdk::gui {

namespace {

// The first and last SDL event types of player input.
constexpr Uint32 kInputFirst = SDL_KEYDOWN;
// The SDL input event types lie between these two, so one SDL_FlushEvents call over the range
// drops them all.
constexpr Uint32 kInputLast = SDL_MULTIGESTURE;

GtkHost::raise_query_t g_raiseQuery = nullptr;

gboolean Tick(gpointer data) {
  // Exceptions are caught here so that none unwinds through GLib's C main loop; returning
  // G_SOURCE_CONTINUE keeps the timer until Run removes it.
  try {
    if (QuitSignalled()) gtk_dialog_response(GTK_DIALOG(data), GTK_RESPONSE_CANCEL);
    if (g_raiseQuery && g_raiseQuery()) gtk_window_present(GTK_WINDOW(data));
    GtkHost::KeepWindowsAlive();
  } catch (const std::exception& e) {
    using debug::operator<<;
    debug::log_stream() << e << std::endl;
  } catch (...) {
    debug::log_stream() << "Unknown Exception" << std::endl;
  }
  return G_SOURCE_CONTINUE;
}

// Keeps the dialog above the game window where both are X11 windows.
void SetOwner(GtkWidget* dialog, WindowHandle owner) {
#ifdef GDK_WINDOWING_X11
  if (!owner) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(owner, &info) || info.subsystem != SDL_SYSWM_X11) return;
  GdkDisplay* display = gtk_widget_get_display(dialog);
  if (!GDK_IS_X11_DISPLAY(display)) return;
  GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, info.info.x11.window);
  if (!foreign) return;
  // Realizing first gives the dialog a GdkWindow that can be made transient for the foreign one.
  gtk_widget_realize(dialog);
  gdk_window_set_transient_for(gtk_widget_get_window(dialog), foreign);
  g_object_unref(foreign);
#else
  (void)dialog;
  (void)owner;
#endif
}

}  // namespace

bool GtkHost::Open() {
  static const bool opened = [] {
    if (gtk_init_check(nullptr, nullptr)) return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    debug::log_stream() << "GtkHost::Open: GTK cannot open a display (DISPLAY="
                        << (display ? display : "unset") << ", WAYLAND_DISPLAY="
                        << (wayland ? wayland : "unset")
                        << "): dialogs answer cancel" << std::endl;
    return false;
  }();
  return opened;
}

int GtkHost::Run(WidgetHandle dialog, WindowHandle owner) {
  SetOwner(dialog, owner);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  DropInput();
  const guint timer = g_timeout_add(kTickMs, Tick, dialog);
  // A quit already signalled answers cancel without showing the dialog.
  const int response = QuitSignalled() ? GTK_RESPONSE_CANCEL : gtk_dialog_run(GTK_DIALOG(dialog));
  g_source_remove(timer);
  gtk_widget_hide(dialog);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  DropInput();
  return response;
}

void GtkHost::SetRaiseQuery(raise_query_t query) { g_raiseQuery = query; }

void GtkHost::KeepWindowsAlive() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_PumpEvents();
  SDL_FlushEvents(kInputFirst, kInputLast);
  // Window events are taken in batches of 16 until none remain; SDL_GETEVENT removes each one from
  // the queue, so a skipped close request is dropped, not kept.
  std::vector<SDL_Event> events(16);
  for (;;) {
    const int n = SDL_PeepEvents(events.data(), int(events.size()), SDL_GETEVENT, SDL_WINDOWEVENT,
                                 SDL_WINDOWEVENT);
    if (n <= 0) break;
    for (int i = 0; i < n; ++i) {
      // The owner of a modal dialog takes no close request, as a disabled
      // owner window would not.
      if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) continue;
      DispatchEvent(events[i]);
    }
  }
}

void GtkHost::DropInput() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_PumpEvents();
  SDL_FlushEvents(kInputFirst, kInputLast);
}

}  // namespace sdk::gui
