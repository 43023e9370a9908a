#include <gtest/gtest.h>
#include <SDL.h>
#include <gst/gst.h>

#include <vector>

#include "BgrxSample.h"
#include "directx/DDraw.h"
#include "directx/DDrawImpl.h"
#include "directx/DSound.h"
#include "directx/GameWindow.h"
#include "directx/MovieState.h"

namespace {

using sdk::directx::DDraw;
using sdk::directx::GameWindow;
using sdk::gui::Message;
using sdk::gui::MessageResult;
using sdk::gui::MessageType;
using sdk::gui::Window;

bool g_moviePlays = false;
bool MoviePlays() { return g_moviePlays; }

struct TestWindow : GameWindow {
  std::vector<MessageType> seen;
  MessageResult WndProc(const Message& m) override {
    seen.push_back(m.type);
    return DefaultProc(m);
  }
  int SavedX() const { return m_savedX; }
  int SavedY() const { return m_savedY; }
  bool Saw(MessageType type) const {
    for (MessageType t : seen) {
      if (t == type) return true;
    }
    return false;
  }
};

Message Make(SDL_Window* window, MessageType type, int code = 0, std::uint16_t mod = 0) {
  Message m;
  m.window = window;
  m.type = type;
  m.code = code;
  m.modifiers = mod;
  return m;
}

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_moviePlays = false;
    sdk::directx::SetMoviePlayingQuery(&MoviePlays);
    Window::CreateOption option;
    option.SetClientSize(800, 600);
    window.Create(option);
    ASSERT_NE(window.m_handle, nullptr);
    handle = window.m_handle;
    ASSERT_TRUE(DDraw::IsAvailable()) << "the dummy display offers a usable mode";
  }
  void TearDown() override {
    sdk::directx::SetMoviePlayingQuery(nullptr);
    if (window.m_handle) Window::DestroyWindow(window.m_handle);
  }

  TestWindow window;
  SDL_Window* handle = nullptr;
};

TEST_F(GameWindowTest, PresentRunsOnEveryDepth) {
  struct Case {
    int depth;
    unsigned char pixel[4];
    Uint32 expected;  // ARGB8888 as read back
  };
  const Case cases[] = {
      {3, {0x10, 0x20, 0x30}, 0xFF302010},
      {4, {0x00, 0x10, 0x20, 0x30}, 0xFF302010},
      {1, {0x55}, 0xFF555555},
      {2, {0x11, 0x66}, 0xFF661100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    sdk::graphic::Image image(c.depth, 800, 600);
    for (int i = 0; i < 800 * 600; ++i) {
      std::copy(c.pixel, c.pixel + c.depth, image.Data() + i * c.depth);
    }
    window.Present(image);
    SDL_Renderer* renderer = SDL_GetRenderer(handle);
    ASSERT_NE(renderer, nullptr);
    Uint32 pixel = 0;
    SDL_Rect corner{799, 599, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &corner, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0);
    EXPECT_EQ(pixel, c.expected);
  }
  // Nothing happens for an empty image or without a window.
  window.Present(sdk::graphic::Image());
  TestWindow none;
  none.Present(sdk::graphic::Image(3, 800, 600));
}

// A renderer that keeps the window's picture (the software renderer of the
// dummy display) redraws only the part of a frame said to have changed; a
// frame after a new size or depth is drawn whole.
TEST_F(GameWindowTest, PresentOfAChangedPartShowsItAndKeepsTheRest) {
  SDL_Renderer* renderer = nullptr;
  auto shown = [&](int x, int y) {
    Uint32 pixel = 0;
    SDL_Rect at{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0);
    return pixel & 0xFFFFFF;
  };
  auto fill = [](sdk::graphic::Image& image, unsigned char b, unsigned char g, unsigned char r) {
    for (int i = 0; i < image.Width() * image.Height(); ++i) {
      image.Data()[3 * i] = b;
      image.Data()[3 * i + 1] = g;
      image.Data()[3 * i + 2] = r;
    }
  };
  sdk::graphic::Image frame(3, 800, 600);
  fill(frame, 0x10, 0x20, 0x30);
  window.Present(frame);
  renderer = SDL_GetRenderer(handle);
  ASSERT_NE(renderer, nullptr);
  SDL_RendererInfo info{};
  ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
  ASSERT_TRUE(info.flags & SDL_RENDERER_SOFTWARE) << info.name;

  // The whole frame changes to a gradient (blue = x, green = y, red 0x80),
  // but only a 16 x 14 part at (744, 536) is said to have changed: that part
  // is shown, the rest keeps the old picture.
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      unsigned char* p = frame.Data() + y * frame.Stride() + 3 * x;
      p[0] = static_cast<unsigned char>(x);
      p[1] = static_cast<unsigned char>(y);
      p[2] = 0x80;
    }
  }
  window.Present(frame, {744, 536, 16, 14});
  EXPECT_EQ(shown(744, 536), 0x8018E8u);  // 744 = 0x2E8, 536 = 0x218
  EXPECT_EQ(shown(759, 549), 0x8025F7u);
  EXPECT_EQ(shown(743, 536), 0x302010u);
  EXPECT_EQ(shown(760, 549), 0x302010u);
  EXPECT_EQ(shown(744, 550), 0x302010u);
  EXPECT_EQ(shown(0, 0), 0x302010u);

  // A part reaching out of the frame is cut to it.
  fill(frame, 0x00, 0xFF, 0x00);
  window.Present(frame, {790, 590, 100, 100});
  EXPECT_EQ(shown(799, 599), 0x00FF00u);
  EXPECT_EQ(shown(789, 599), 0x302010u);

  // A frame of another size is drawn whole, whatever part is named.
  sdk::graphic::Image small(3, 400, 300);
  fill(small, 0x00, 0x00, 0xFF);
  window.Present(small, {0, 0, 1, 1});
  EXPECT_EQ(shown(399, 299), 0xFF0000u);
  EXPECT_EQ(shown(0, 0), 0xFF0000u);
}

TEST_F(GameWindowTest, FullScreenStateRules) {
  window.SetFullScreen(true);
  EXPECT_TRUE(window.IsFullScreen());
  EXPECT_TRUE(DDraw::IsBound());
  EXPECT_GE(DDraw::GetWidth(), 800);
  EXPECT_GE(DDraw::GetHeight(), 600);

  // Moves while in full screen leave the saved position alone.
  const int x = window.SavedX(), y = window.SavedY();
  Message move = Make(handle, MessageType::Move);
  move.x = x + 7;
  move.y = y + 9;
  Window::s_WndProc(move);
  EXPECT_EQ(window.SavedX(), x);
  EXPECT_EQ(window.SavedY(), y);

  window.SetFullScreen(true);  // unchanged: nothing
  EXPECT_TRUE(window.IsFullScreen());

  g_moviePlays = true;  // refused while a movie plays
  window.SetFullScreen(false);
  EXPECT_TRUE(window.IsFullScreen());
  g_moviePlays = false;

  window.SetFullScreen(false);
  EXPECT_FALSE(window.IsFullScreen());
  EXPECT_FALSE(DDraw::IsBound());

  // Windowed moves are recorded.
  Window::s_WndProc(move);
  EXPECT_EQ(window.SavedX(), x + 7);
  EXPECT_EQ(window.SavedY(), y + 9);

  // No window: refused.
  TestWindow none;
  none.SetFullScreen(true);
  EXPECT_FALSE(none.IsFullScreen());
}

TEST_F(GameWindowTest, AltEnterAndMaximizeSwitchWithoutPassingOn) {
  const Message altEnter = Make(handle, MessageType::KeyUp, SDLK_RETURN, KMOD_LALT);
  SDL_SetWindowPosition(handle, 40, 30);
  Message moved = Make(handle, MessageType::Move);  // as the event pump reports it
  moved.x = 40;
  moved.y = 30;
  Window::s_WndProc(moved);
  int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
  SDL_GetWindowPosition(handle, &x0, &y0);
  SDL_GetWindowSize(handle, &w0, &h0);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Window::s_WndProc(altEnter), 0);
    EXPECT_TRUE(window.IsFullScreen());
    EXPECT_EQ(Window::s_WndProc(altEnter), 0);
    EXPECT_FALSE(window.IsFullScreen());
    // Back in a window at the same place and size, however often.
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(handle, &x, &y);
    SDL_GetWindowSize(handle, &w, &h);
    EXPECT_EQ(x, x0);
    EXPECT_EQ(y, y0);
    EXPECT_EQ(w, w0);
    EXPECT_EQ(h, h0);
  }
  EXPECT_FALSE(window.Saw(MessageType::KeyUp));

  // Enter without Alt goes on to the window.
  Window::s_WndProc(Make(handle, MessageType::KeyUp, SDLK_RETURN));
  EXPECT_TRUE(window.Saw(MessageType::KeyUp));
  EXPECT_FALSE(window.IsFullScreen());

  g_moviePlays = true;
  EXPECT_EQ(Window::s_WndProc(altEnter), 0);
  EXPECT_EQ(Window::s_WndProc(Make(handle, MessageType::Maximize)), 0);
  EXPECT_FALSE(window.IsFullScreen());
  g_moviePlays = false;

  EXPECT_EQ(Window::s_WndProc(Make(handle, MessageType::Maximize)), 0);
  EXPECT_TRUE(window.IsFullScreen());
  EXPECT_EQ(Window::s_WndProc(Make(handle, MessageType::Maximize)), 0);
  EXPECT_TRUE(window.IsFullScreen());
  EXPECT_FALSE(window.Saw(MessageType::Maximize));
  EXPECT_FALSE(SDL_GetWindowFlags(handle) & SDL_WINDOW_MAXIMIZED);
}

TEST_F(GameWindowTest, NoUsableModeMeansNoFullScreen) {
  auto& ddraw = DDraw::impl::Instance();
  const auto modes = ddraw.modes;
  ddraw.modes = DDraw::impl::SelectModes({{16, 800, 600}, {16, 1024, 768}});
  window.SetFullScreen(true);
  EXPECT_FALSE(window.IsFullScreen());
  EXPECT_FALSE(DDraw::IsBound());
  ddraw.modes = modes;
}

TEST_F(GameWindowTest, DestroyLeavesFullScreenAndUnbindsSound) {
  if (sdk::directx::DSound::GetDevice()) {
    EXPECT_TRUE(sdk::directx::DSound::IsBound());
  }
  window.SetFullScreen(true);
  ASSERT_TRUE(DDraw::IsBound());
  Window::DestroyWindow(handle);
  EXPECT_FALSE(DDraw::IsBound());
  EXPECT_FALSE(sdk::directx::DSound::IsBound());
  EXPECT_TRUE(window.Saw(MessageType::Destroy));
  EXPECT_EQ(window.m_handle, nullptr);
  EXPECT_TRUE(window.IsFullScreen());  // the flag is left as it was
}

}  // namespace

namespace {

// A movie frame is drawn from its rows by their stride; one that does not
// cover the output has black bars, not what was shown before.
TEST_F(GameWindowTest, MovieFramesShowTheirRowsBetweenBlackBars) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  sdk::graphic::Image before(3, 800, 600);
  for (int i = 0; i < before.Size(); ++i) before.Data()[i] = 0x77;
  window.Present(before);
  SDL_Renderer* renderer = SDL_GetRenderer(handle);
  ASSERT_NE(renderer, nullptr);
  auto shown = [&](int x, int y) {
    Uint32 pixel = 0;
    SDL_Rect at{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0);
    return pixel & 0xFFFFFF;
  };
  ASSERT_EQ(shown(0, 0), 0x777777u);

  // 800 x 300 with padded rows: shown one to one in rows 150..449.
  GstSample* wide = kestra_test::MakeBgrxSample(800, 300, 800 * 4 + 8, [](int x, int y) {
    return y < 150 ? 0x604020u : 0x90A000u + std::uint32_t(x & 0xFF);
  });
  sdk::directx::MovieFrame frame;
  ASSERT_TRUE(frame.Take(wide, 800, 300));
  window.Present(frame);
  EXPECT_EQ(shown(0, 0), 0x000000u);
  EXPECT_EQ(shown(799, 149), 0x000000u);
  EXPECT_EQ(shown(0, 150), 0x604020u);
  EXPECT_EQ(shown(0, 151), 0x604020u);
  EXPECT_EQ(shown(0, 300), 0x90A000u);
  EXPECT_EQ(shown(299, 449), 0x90A02Bu);  // 299 = 0x12B
  EXPECT_EQ(shown(0, 450), 0x000000u);
  EXPECT_EQ(shown(799, 599), 0x000000u);
  gst_sample_unref(wide);

  // A frame covering the output replaces all of it.
  GstSample* full = kestra_test::MakeBgrxSample(800, 600, 800 * 4, [](int, int) { return 0x123456u; });
  ASSERT_TRUE(frame.Take(full, 800, 600));
  window.Present(frame);
  EXPECT_EQ(shown(0, 0), 0x123456u);
  EXPECT_EQ(shown(799, 599), 0x123456u);
  gst_sample_unref(full);
  // Nothing for an empty frame.
  frame.Release();
  window.Present(frame);
  EXPECT_EQ(shown(0, 0), 0x123456u);
}

}  // namespace
