// The game window's renderer on an X display without direct rendering (run
// under Xvfb, SDL_VIDEODRIVER=x11): SDL's software renderer, chosen without
// loading OpenGL (whose software rasteriser would take most of the start-up),
// and the presented frame on the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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

std::string Maps() {
  std::ifstream in("/proc/self/maps");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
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
  screen.Present(frame);

  SDL_Renderer* renderer = SDL_GetRenderer(screen.GetHandle());
  ASSERT_NE(renderer, nullptr);
  SDL_RendererInfo info{};
  ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
  EXPECT_STREQ(info.name, "software");
  const std::string maps = Maps();
  for (const char* library : {"libGLX", "libEGL", "libGL.so", "_dri.so", "libLLVM"})
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " was loaded";

  Display* display = wm.info.x11.display;
  XSync(display, False);
  XImage* shown = XGetImage(display, wm.info.x11.window, 10, 10, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(XGetPixel(shown, 0, 0) & 0xFFFFFF, 0xC08020u);
  XDestroyImage(shown);
  sdk::gui::Window::DestroyWindow(screen.GetHandle());
}

}  // namespace
