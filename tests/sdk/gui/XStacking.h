// The stacking of top-level X windows, kept apart from Xlib's macros.
#pragma once

struct _GtkWidget;
struct SDL_Window;

// The X window of a realized GTK widget, of an SDL window (0 for none).
unsigned long XWindowOf(_GtkWidget* widget);
unsigned long XWindowOf(SDL_Window* window);
// Whether the X window `upper` lies above `lower` among the top-level windows.
bool XWindowAbove(unsigned long upper, unsigned long lower);
