#include "core/MainWindow.h"

#include <SDL.h>

#include "core/InputCode.h"
#include "core/InstanceGuard.h"
#include "core/Question.h"
#include "core/Timer.h"
#include "core/Clock.h"
#include "core/FrameGate.h"
#include "core/WindowIcon.h"
#include "data/Config.h"
#include "directx/GameWindow.h"
#include "directx/DShow.h"
#include "directx/MovieState.h"
#include "gui/GtkHost.h"
#include "gui/QuitSignal.h"
#include "mode/ScreenImage.h"
#include "screens/DebugWindow.h"

const char* const kMainWindowTitle = "Kestra?Kestra! (Linux)";
const char* const kQuitQuestion = "结束游戏吗？  ";

namespace {

cMainWindow* g_installed = nullptr;       // a test window, when one is installed
sdk::gui::WindowHandle g_handle = nullptr;  // the real window's handle
bool g_built = false;                       // the real window was built

// The cursor state last set; the system's own counter moves at most one step.
bool g_cursorShown = true;

void ShowMouseCursor(bool show) {
  if (show == g_cursorShown) return;
  g_cursorShown = show;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// The first joystick as SDL reports it; not present when there is none or it
// is not open.
joy_state_t ReadJoystick() {
  joy_state_t state;
  if (SDL_NumJoysticks() <= 0) return state;
  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(0));
  if (!joystick) return state;
  state.present = true;
  if (SDL_JoystickNumAxes(joystick) >= 2) {
    state.x = SDL_JoystickGetAxis(joystick, 0) + 32768;
    state.y = SDL_JoystickGetAxis(joystick, 1) + 32768;
  }
  const int buttons = SDL_JoystickNumButtons(joystick);
  for (int i = 0; i < 8 && i < buttons; ++i) state.buttons[i] = SDL_JoystickGetButton(joystick, i) != 0;
  return state;
}

// A later start asked for the running copy's window.
bool TakeRaiseRequest() {
  cInstanceGuard* guard = cInstanceGuard::Current();
  return guard && guard->TakeRaiseRequests();
}

}  // namespace

// The real window: 800x600 client area, not resizable, over the game-window
// base that presents frames and switches full screen.
class cMainWindow::impl : public cMainWindow, public sdk::directx::GameWindow {
public:
  impl() {
    Open();
    g_built = true;
  }

  // Creates and shows the window.
  void Open() {
    idle_.Reset();
    gate_.Reset();
    sdk::gui::Window::CreateOption option;
    option.title = kMainWindowTitle;
    option.style = SDL_WINDOW_HIDDEN;
    option.SetClientSize(kScreenWidth, kScreenHeight);
    option.icon = MakeWindowIcon(64);
    Create(option);
    g_handle = m_handle;
    SDL_ShowWindow(m_handle);
    // A dialog open above the window comes to the front instead.
    sdk::gui::GtkHost::SetRaiseQuery(&TakeRaiseRequest);
  }

  ~impl() {
    if (g_handle == m_handle) g_handle = nullptr;
  }

  // A frame equal to the one on the screen is not presented again, and of
  // another only the part that changed is drawn anew; exposure, a new size
  // and a full-screen switch present the screen image whole.
  void Present(const sdk::graphic::Image& frame) override {
    sdk::directx::FrameRect changed;
    if (gate_.Pass(frame, changed)) GameWindow::Present(frame, changed);
  }

  // A movie frame is new by construction: it is drawn whole, and the gate
  // lets the next frame of the screen image through whole.
  void PresentMovie(const sdk::directx::MovieFrame& frame) override {
    gate_.Reset();
    GameWindow::Present(frame);
  }

  bool Pump() override {
    input_ = KEY_NONE;
    SleepMs(1);
    if (!Answer()) return false;
    if (idle_.Elapsed() > 3000 && Config.hideCursor && active_) ShowMouseCursor(false);
    if (eKeyCode code = PollJoystick(ReadJoystick(), latch_)) input_ = code;
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    if (m_handle) SDL_GetWindowPosition(m_handle, &wx, &wy);
    const auto pointer = LayOutFrame(kScreenWidth, kScreenHeight).ToFrame({gx - wx, gy - wy});
    mouseX_ = pointer.x;
    mouseY_ = pointer.y;
    return true;
  }

  bool PumpIdle() override {
    const bool running = Answer();
    input_ = KEY_NONE;  // no screen is there to take it
    return running;
  }

  eKeyCode GetInput() override { return active_ ? input_ : KEY_NONE; }
  int GetMouseX() override { return mouseX_; }
  int GetMouseY() override { return mouseY_; }

  void SetMousePos(int x, int y) override {
    if (!m_handle) return;
    const auto target = LayOutFrame(kScreenWidth, kScreenHeight).ToOutput({x, y});
    SDL_WarpMouseInWindow(m_handle, target.x, target.y);
  }

  bool IsCtrlDown() override {
    if (!active_) return false;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL];
  }

  void Close() override {
    if (m_handle) sdk::gui::Window::SendMessage(m_handle, sdk::gui::MessageType::Destroy);
  }

  void ApplyScreenMode() override {
    SetFullScreen(Config.fullScreen != 0);
    Show(ScreenImage);
  }

  sdk::gui::MessageResult OnMessage(const sdk::gui::Message& message) override {
    const bool full = m_fullScreen;
    const sdk::gui::MessageResult result = GameWindow::OnMessage(message);
    if (full != m_fullScreen) Show(ScreenImage);
    return result;
  }

  void PostClose() override {
    if (!m_handle) return;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(m_handle);
    SDL_PushEvent(&event);
  }

  sdk::gui::MessageResult WndProc(const sdk::gui::Message& message) override {
    using sdk::gui::MessageType;
    if (message.IsMouse()) {
      idle_.Reset();
      ShowMouseCursor(true);
    }
    switch (message.type) {
      case MessageType::Create:
        return 0;
      case MessageType::Destroy:
        if (g_handle == m_handle) g_handle = nullptr;
        sdk::gui::PostQuitMessage(0);
        return 0;
      case MessageType::Size:
        Config.fullScreen = m_fullScreen ? 1 : 0;
        Show(ScreenImage);
        break;
      case MessageType::Activate:
        active_ = message.code != 0;
        break;
      case MessageType::Paint:
        if (sdk::directx::IsMoviePlaying()) break;
        Show(ScreenImage);
        return 0;
      case MessageType::Close:
        // A movie ends before the question: its screen leaves at its next turn.
        sdk::directx::DShow::Stop();
        if (Config.noQuitConfirm || AskYesNo(kQuitQuestion, true)) Quit();
        return 0;
      default:
        break;
    }
    if (eKeyCode code = MessageToKeyCode(message)) {
      if (code == KEY_ALT_D) cDebugWindow::Instance()->Show();
      input_ = code;
    }
    return DefaultProc(message);
  }

private:
  // Presents the frame again, whole, unless a movie has the window. The gate
  // then compares the next frame with this one.
  void Show(const sdk::graphic::Image& frame) {
    if (sdk::directx::IsMoviePlaying()) return;
    gate_.Pass(frame);
    GameWindow::Present(frame);
  }

  // The quit signals, a later start's raise request and the queued events;
  // false once the quit message was taken.
  bool Answer() {
    // The system asked the program to end: as a quit question answered yes.
    if (sdk::gui::QuitSignalled() && m_handle) Quit();
    if (TakeRaiseRequest()) Raise();
    return sdk::gui::PumpMessages();
  }

  // Ends the program's loops: the window is destroyed and the quit message
  // posted.
  void Quit() {
    if (m_handle) sdk::gui::Window::DestroyWindow(m_handle);
  }

  // A later start asked for the window: restore it and bring it to the front.
  void Raise() {
    if (!m_handle) return;
    if (SDL_GetWindowFlags(m_handle) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(m_handle);
    SDL_RaiseWindow(m_handle);
  }

  eKeyCode input_ = KEY_NONE;
  bool active_ = false;
  int mouseX_ = 0;
  int mouseY_ = 0;
  cTimer idle_;
  joy_latch_t latch_;
  cFrameGate gate_;
};

namespace {
cMainWindow::impl& RealWindow() {
  static cMainWindow::impl window;
  return window;
}
}  // namespace

cMainWindow* cMainWindow::Instance() {
  if (g_installed) return g_installed;
  return &RealWindow();
}

cMainWindow* cMainWindow::Existing() {
  if (g_installed) return g_installed;
  return g_built ? &RealWindow() : nullptr;
}

void cMainWindow::Install(cMainWindow* window) { g_installed = window; }

sdk::gui::WindowHandle cMainWindow::GetHandle() { return g_handle; }
