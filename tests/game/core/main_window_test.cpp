#include <SDL.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "../../sdk/directx/BgrxSample.h"
#include "core/Clock.h"
#include "core/MainWindow.h"
#include "core/Question.h"
#include "data/Config.h"
#include "gui/MessageBox.h"
#include "gui/QuitSignal.h"

namespace {

// The real window under the dummy video driver, fed with queued events.
class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    cMainWindow::Install(nullptr);
    window_ = cMainWindow::Instance();
    ASSERT_NE(cMainWindow::GetHandle(), nullptr);
    id_ = SDL_GetWindowID(cMainWindow::GetHandle());
  }
  void TearDown() override {
    SetYesNoHook(nullptr);
    sdk::gui::SetMessageBoxHook(nullptr);
  }

  void PushWindowEvent(Uint8 type) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = type;
    e.window.windowID = id_;
    SDL_PushEvent(&e);
  }
  void PushKey(SDL_Keycode key, Uint16 modifiers) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id_;
    e.key.keysym.sym = key;
    e.key.keysym.mod = modifiers;
    SDL_PushEvent(&e);
  }
  void PushButton(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id_;
    e.button.button = button;
    SDL_PushEvent(&e);
  }
  void PushWheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id_;
    e.wheel.y = y;
    SDL_PushEvent(&e);
  }

  // Posts a close request and expects the quit message within two pumps, the
  // window gone and also(). In a child process: the real window is one for
  // the whole test program, and the other tests need it open.
  template <typename Also>
  void ExpectClosedInAChild(Also also) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
          window_->PostClose();
          const bool quit = !window_->Pump() || !window_->Pump();
          std::_Exit(quit && cMainWindow::GetHandle() == nullptr && also() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }

  cMainWindow* window_ = nullptr;
  Uint32 id_ = 0;
};

TEST_F(MainWindowTest, EventsBecomeOneCodePerFrameAndCloseAsksFirst) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushKey(SDLK_RETURN, 0);
  ASSERT_TRUE(window_->Pump());
  EXPECT_EQ(window_->GetInput(), KEY_ENTER);
  ASSERT_TRUE(window_->Pump());
  EXPECT_EQ(window_->GetInput(), KEY_NONE);  // each pump starts empty

  PushKey(SDLK_RETURN, KMOD_LCTRL);
  ASSERT_TRUE(window_->Pump());
  EXPECT_EQ(window_->GetInput(), KEY_NONE);

  // The last input of a frame wins.
  PushKey(SDLK_SPACE, 0);
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  ASSERT_TRUE(window_->Pump());
  EXPECT_EQ(window_->GetInput(), KEY_LBUTTON_DOWN);
  PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);  // gives no code
  PushWheel(-1);
  ASSERT_TRUE(window_->Pump());
  EXPECT_EQ(window_->GetInput(), KEY_WHEEL_DOWN);

  // Inactive: no input, even when a message set a code.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushKey(SDLK_ESCAPE, 0);
  ASSERT_TRUE(window_->Pump());
  EXPECT_EQ(window_->GetInput(), KEY_NONE);

  // Close: "no" changes nothing, "yes" ends the pump.
  const uint8_t confirm = Config.noQuitConfirm;
  Config.noQuitConfirm = 0;
  int asked = 0;
  bool answer = false;
  SetYesNoHook([&](const std::string& text, const std::string&) {
    ++asked;
    EXPECT_EQ(text, "结束游戏吗？  ");
    return answer;
  });
  window_->PostClose();
  EXPECT_TRUE(window_->Pump());
  EXPECT_EQ(asked, 1);
  // "yes": the quit message posted while the close is handled is taken by
  // this pump or the next one, and the window is gone.
  answer = true;
  ExpectClosedInAChild([&] { return asked == 2; });
  Config.noQuitConfirm = confirm;
}

// With the setting, the pointer hides after more than 3000 ms without mouse
// messages while the window is active; the next mouse message shows it.
TEST_F(MainWindowTest, IdleCursorHidesOnlyWhenAskedAndActive) {
  cManualClock clock(0xFFFFF000u);  // the idle time is measured across the wrap
  cClock::Replace(&clock);
  const uint8_t hide = Config.hideCursor;
  auto shown = [] { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; };
  auto move = [&] {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id_;
    SDL_PushEvent(&e);
  };
  struct case_t {
    bool setting, active;
    uint32_t idle;
    bool shownAfter;
  } cases[] = {
      // The pump's own 1 ms pause comes before its idle test.
      {true, true, 2999, true},  {true, true, 3000, false}, {false, true, 10000, true},
      {true, false, 10000, true},
  };
  for (const case_t& c : cases) {
    Config.hideCursor = c.setting ? 1 : 0;
    PushWindowEvent(c.active ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
    move();
    ASSERT_TRUE(window_->Pump());
    ASSERT_TRUE(shown());
    clock.Advance(c.idle);
    ASSERT_TRUE(window_->Pump());
    EXPECT_EQ(shown(), c.shownAfter) << c.setting << c.active << " " << c.idle;
    move();
    ASSERT_TRUE(window_->Pump());
    EXPECT_TRUE(shown());
  }
  Config.hideCursor = hide;
  cClock::Replace(nullptr);
}

}  // namespace

TEST_F(MainWindowTest, CloseGoesAheadWhereNoQuestionBoxCanBeShown) {
  // The dummy video driver has no message boxes; keep any real display out.
  const char* display = SDL_getenv("DISPLAY");
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(AskYesNo("?"));
  EXPECT_TRUE(AskYesNo("?", true));

  const uint8_t confirm = Config.noQuitConfirm;
  Config.noQuitConfirm = 0;
  ExpectClosedInAChild([] { return true; });
  Config.noQuitConfirm = confirm;
  if (display) setenv("DISPLAY", saved.c_str(), 1);
}

// The quit question reaches the box as its characters (UTF-8), titled like the
// main window; a box that cannot be shown gives the caller's answer.
TEST_F(MainWindowTest, QuitQuestionReachesTheBoxAsItsCharacters) {
  using sdk::gui::MessageBoxAnswer;
  std::string text, title;
  MessageBoxAnswer answer = MessageBoxAnswer::Yes;
  sdk::gui::SetMessageBoxHook([&](const std::string& t, const std::string& caption, sdk::gui::MessageBoxKind kind) {
    text = t;
    title = caption;
    EXPECT_EQ(kind, sdk::gui::MessageBoxKind::YesNo);
    return answer;
  });
  EXPECT_TRUE(AskYesNo(kQuitQuestion));
  EXPECT_EQ(text, reinterpret_cast<const char*>(u8"结束游戏吗？  "));
  EXPECT_EQ(title, reinterpret_cast<const char*>(u8"Kestra?Kestra! (Linux)"));
  const struct {
    MessageBoxAnswer shown;
    bool unanswered, expected;
  } cases[] = {{MessageBoxAnswer::No, true, false},
               {MessageBoxAnswer::Failed, true, true},
               {MessageBoxAnswer::Failed, false, false}};
  for (const auto& c : cases) {
    answer = c.shown;
    EXPECT_EQ(AskYesNo(kQuitQuestion, c.unanswered), c.expected) << int(c.shown) << c.unanswered;
  }
}

// SIGTERM ends the pump as a quit question answered yes, without asking.
TEST_F(MainWindowTest, QuitSignalEndsThePumpWithoutAQuestion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Config.noQuitConfirm = 0;
        int asked = 0;
        SetYesNoHook([&](const std::string&, const std::string&) { return ++asked, false; });
        sdk::gui::CatchQuitSignals();
        const bool pumped = window_->Pump();
        raise(SIGTERM);
        const bool ended = !window_->Pump();
        std::_Exit(pumped && ended && cMainWindow::GetHandle() == nullptr && asked == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A movie frame is drawn without passing the frame comparison, and the
// screen image after it is drawn again even when it equals the one shown
// before the movie.
TEST_F(MainWindowTest, TheScreenImageIsShownAgainAfterAMovieFrame) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  auto shown = [] {
    Uint32 pixel = 0;
    SDL_Rect at{400, 300, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(cMainWindow::GetHandle()), &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4),
              0);
    return pixel & 0xFFFFFF;
  };
  sdk::graphic::Image screen(3, 800, 600);
  for (int i = 0; i < screen.Size(); ++i) screen.Data()[i] = 0x33;
  window_->Present(screen);
  EXPECT_EQ(shown(), 0x333333u);

  GstSample* sample = kestra_test::MakeBgrxSample(800, 600, 800 * 4, [](int, int) { return 0xC03030u; });
  sdk::directx::MovieFrame frame;
  ASSERT_TRUE(frame.Take(sample, 800, 600));
  gst_sample_unref(sample);
  window_->PresentMovie(frame);
  EXPECT_EQ(shown(), 0xC03030u);

  window_->Present(screen);
  EXPECT_EQ(shown(), 0x333333u);
}
