// The game window's renderer on an X display without direct rendering (run
// under Xvfb, SDL_VIDEODRIVER=x11): SDL's software renderer, chosen without
// loading OpenGL (whose software rasteriser would take most of the start-up),
// and the presented frame on the screen.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "directx/GameWindow.h"
#include "graphic/Image.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct Screen : sdk::directx::GameWindow {
  sdk::gui::MessageResult WndProc(const sdk::gui::Message& m) override { return DefaultProc(m); }
};

const char* const kOpenGLLibraries[] = {"libGLX", "libEGL", "libGL.so", "_dri.so", "libLLVM"};

// /proc/self/maps, read without allocating (for the bound below too).
const char* Maps() {
  static char text[1 << 20];
  std::size_t size = 0;
  if (const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC); fd >= 0) {
    ssize_t n;
    while (size < sizeof text - 1 && (n = read(fd, text + size, sizeof text - 1 - size)) > 0) size += std::size_t(n);
    close(fd);
  }
  text[size] = '\0';
  return text;
}

void Say(const char* text) { [[maybe_unused]] const auto n = write(STDERR_FILENO, text, std::strlen(text)); }

// Where the window wrongly draws with OpenGL, Mesa's software rasteriser
// registers the unwind tables of the code it compiles; the unwinder then
// allocates under its own lock, and the sanitizer, unwinding the stack of
// that allocation, waits for the lock for ever: Present never returns. The
// bound ends the program then, naming what was loaded, with only calls that
// are safe in a signal handler (the allocator may be the one stuck).
constexpr unsigned kPresentBound = 10;  // seconds; the software renderer presents in far less
void PresentOverrun(int) {
  Say("Present did not return in time");
  const char* maps = Maps();
  const char* separator = "; loaded: ";
  for (const char* library : kOpenGLLibraries) {
    if (std::strstr(maps, library)) {
      Say(separator);
      Say(library);
      separator = ", ";
    }
  }
  if (*separator == ',') Say(": the window took the OpenGL path instead of the software renderer");
  Say("\n");
  _exit(1);
}

TEST(RendererChoice, SoftwareWithoutOpenGLWhereTheDisplayRendersNothingDirectly) {
  ASSERT_EQ(SDL_GetHint(SDL_HINT_RENDER_DRIVER), nullptr) << "the choice is the window's own";
  Screen screen;
  sdk::gui::Window::CreateOption option;
  option.title = "renderer";
  option.SetClientSize(64, 48);
  screen.Create(option);
  ASSERT_NE(screen.GetHandle(), nullptr) << SDL_GetError();
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(screen.GetHandle(), &wm));
  ASSERT_EQ(wm.subsystem, SDL_SYSWM_X11) << "run under Xvfb with SDL_VIDEODRIVER=x11";
  SDL_ShowWindow(screen.GetHandle());

  // A frame of one colour: B 0x20, G 0x80, R 0xC0.
  sdk::graphic::Image frame(3, 64, 48);
  for (int i = 0; i < frame.Size(); i += 3) {
    frame.Data()[i] = 0x20;
    frame.Data()[i + 1] = 0x80;
    frame.Data()[i + 2] = 0xC0;
  }
  struct sigaction bound {}, previous {};
  bound.sa_handler = PresentOverrun;
  ASSERT_EQ(sigaction(SIGALRM, &bound, &previous), 0);
  alarm(kPresentBound);
  screen.Present(frame);
  alarm(0);
  sigaction(SIGALRM, &previous, nullptr);

  SDL_Renderer* renderer = SDL_GetRenderer(screen.GetHandle());
  ASSERT_NE(renderer, nullptr);
  SDL_RendererInfo info{};
  ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
  EXPECT_STREQ(info.name, "software");
  const char* maps = Maps();
  for (const char* library : kOpenGLLibraries) EXPECT_EQ(std::strstr(maps, library), nullptr) << library << " was loaded";

  Display* display = wm.info.x11.display;
  XSync(display, False);
  XImage* shown = XGetImage(display, wm.info.x11.window, 10, 10, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(XGetPixel(shown, 0, 0) & 0xFFFFFF, 0xC08020u);
  XDestroyImage(shown);
  sdk::gui::Window::DestroyWindow(screen.GetHandle());
}

}  // namespace
