#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/MainWindow.h"
#include "core/Question.h"
#include "data/Config.h"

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
  void TearDown() override { SetYesNoHook(nullptr); }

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
  answer = true;
  window_->PostClose();
  // The quit message posted while the close is handled is taken by this
  // pump or the next one.
  const bool quit = !window_->Pump() || !window_->Pump();
  EXPECT_TRUE(quit);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(cMainWindow::GetHandle(), nullptr);
  Config.noQuitConfirm = confirm;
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
  window_->PostClose();
  const bool quit = !window_->Pump() || !window_->Pump();
  EXPECT_TRUE(quit);
  EXPECT_EQ(cMainWindow::GetHandle(), nullptr);
  Config.noQuitConfirm = confirm;
  if (display) setenv("DISPLAY", saved.c_str(), 1);
}
