// The real program's window under this virtual X server: its close button
// ends a script that loops without showing a page.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>

#include "../ProgramFolder.h"
#include "data/Config.h"
#include "data/GameSaveImpl.h"

// Last: Xlib defines macros such as None and Success.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace kestra_run;

// Windows come and go while they are searched: an error about one that has
// just gone (BadWindow) is no failure of the test.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The window of process `pid` among the top-level windows (_NET_WM_PID); 0
// while there is none.
Window WindowOf(Display* display, pid_t pid) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == None) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) != Success)
      continue;
    if (data && format == 32 && items == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid))
      found = children[i];
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

// What a window manager sends when the close button is pressed.
void PressCloseButton(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

// The close button ends a script that loops without a page: its window goes
// within a second, and it ends with the closing save and status 0. The
// settings ask nothing on closing, so no question waits. (A line that fails
// once tells the test that the loop runs.)
TEST(WindowClose, CloseButtonEndsALoopWithoutAPage) {
  const char* name = std::getenv("DISPLAY");
  ASSERT_NE(name, nullptr);
  Display* display = XOpenDisplay(name);
  ASSERT_NE(display, nullptr);
  XSetErrorHandler(&IgnoreError);
  ProgramFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.AddReadingFrames());
  WriteFile(folder.Root() / "data" / "system" / "_init.txt", ".loop_begins\n#loop\n.goto #loop\n");
  const cConfig kept = Config;
  Config.ParseActors("all *\n");  // the program's actor list
  Config.noQuitConfirm = 1;
  fs::create_directories(folder.Root() / "save");
  cGameSave::impl::WriteBaseFile((folder.Root() / "save" / "config.dat").string(),
                                 [](sdk::stream::stream_out& out) { Config.Save(out); });
  Config = kept;

  const pid_t child = folder.Start(GuardName(), {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", name}});
  ASSERT_GT(child, 0);
  Window window = 0;
  if (folder.LogShows("loop_begins", 60))
    for (int i = 0; i < 600 && !(window = WindowOf(display, child)); ++i) usleep(10000);
  if (window) PressCloseButton(display, window);
  // Within a second the window is gone; then the program ends after its
  // closing save. Its teardown under the sanitizers on a loaded machine is
  // not what is measured.
  const bool closed = window && ProgramFolder::WaitUntil([&] { return WindowOf(display, child) == 0; }, 1000);
  const int status = ProgramFolder::WaitUpTo(child, window ? 30000 : 0);
  XCloseDisplay(display);
  ASSERT_NE(window, 0u) << "no window of the program, or its loop did not begin: "
                        << ReadFile(folder.Root() / "debug.txt");
  EXPECT_TRUE(closed);
  EXPECT_EQ(status, 0) << ReadFile(folder.Root() / "debug.txt") << ReadFile(folder.Root() / "stderr.txt");
  for (const char* file : {"static.dat", "readed.dat", "config.dat"})
    EXPECT_TRUE(fs::is_regular_file(folder.Root() / "save" / file)) << file;
  // The settings written were read: no error about them.
  EXPECT_EQ(ReadFile(folder.Root() / "debug.txt").find("LoadBase"), std::string::npos)
      << ReadFile(folder.Root() / "debug.txt");
}

}  // namespace
