/*
 * Maps a GTK widget or an SDL window to its X window, and compares the places of two top-level
 * windows in the root window's stacking order.
 */
#include "XStacking.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

unsigned long XWindowOf(GtkWidget* widget) { return GDK_WINDOW_XID(gtk_widget_get_window(widget)); }

unsigned long XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // Gives 0 when SDL returns no window-manager info or the window is not on X11.
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

bool XWindowAbove(unsigned long upper, unsigned long lower) {
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  // Flushes pending requests, such as a raise, so the query sees the current stacking.
  XSync(display, False);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  int up = -1, low = -1;  // children run from the bottom to the top
  for (unsigned i = 0; i < count; ++i) {
    if (children[i] == upper) up = int(i);
    if (children[i] == lower) low = int(i);
  }
  XFree(children);
  // If either window is not a child of the root, the answer is false.
  return low >= 0 && up > low;
}
