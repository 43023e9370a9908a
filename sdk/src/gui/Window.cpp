/*
 * Ties C++ Window objects to SDL windows and turns SDL events into messages for them. Create opens
 * the window, stores the object as window data and in a list kept in creation order, then sends
 * Create. s_WndProc finds the object from a message's window, calls OnMessage, logs exceptions and
 * unties the object on Destroy. PumpMessages polls events until the registered quit event arrives
 * and passes each one to DispatchEvent. DispatchEvent sends SDL_QUIT to every tied window and
 * routes joystick events without a window to the focused window or else the first tied one.
 */
#include "gui/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <vector>

#include "debug/LogStream.h"
#include "debug/WindowsError.h"
#include "strings/CodePage.h"

namespace sdk::gui {

namespace {

// Name of the window data that holds the tied object.
constexpr const char* kObjectKey = "sdk::gui::Window";

// Tied windows, in order of creation (for events that carry no window).
std::vector<WindowHandle>& TiedWindows() {
  // Shared by all windows; only Untie removes entries.
  static std::vector<WindowHandle> windows;
  return windows;
}

void Untie(Window* object, WindowHandle window) {
  // With the data cleared, FromHandle returns null, so later messages for this window go to
  // DefaultProc.
  object->m_handle = nullptr;
  SDL_SetWindowData(window, kObjectKey, nullptr);
  auto& tied = TiedWindows();
  tied.erase(std::remove(tied.begin(), tied.end(), window), tied.end());
}

Uint32 QuitEventType() {
  // Registered on the first call, so PostQuitMessage and PumpMessages agree on one event type.
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

// Gives the window a square ARGB picture as its icon; anything else is ignored.
void SetIcon(SDL_Window* window, const std::vector<std::uint32_t>& pixels) {
  int side = 0;
  while (std::size_t(side + 1) * std::size_t(side + 1) <= pixels.size()) ++side;
  if (side == 0 || std::size_t(side) * std::size_t(side) != pixels.size()) return;
  // SDL copies the pixels; the surface only borrows them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.data()), side, side,
                                                            32, side * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

Window::CreateOption::CreateOption()
    : style(SDL_WINDOW_HIDDEN),
      exStyle(0),
      param(0),
      x(UseDefault),
      y(UseDefault),
      width(UseDefault),
      height(UseDefault) {}

void Window::CreateOption::SetClientSize(int w, int h) {
  width = w;
  height = h;
  // Setting a client size also centres the window.
  x = SDL_WINDOWPOS_CENTERED;
  y = SDL_WINDOWPOS_CENTERED;
}

void Window::Create(const CreateOption& option) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw debug::windows_error("Window::Create:37", static_cast<std::uint32_t>(errno));
  }
  // Joysticks are optional: without them no joystick messages come.
  if (!SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  // Closing the last window is a Close message, not a quit request.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");

  // UseDefault leaves the position to SDL and makes the size 640 x 480.
  const int x = option.x == UseDefault ? SDL_WINDOWPOS_UNDEFINED : option.x;
  const int y = option.y == UseDefault ? SDL_WINDOWPOS_UNDEFINED : option.y;
  const int w = option.width == UseDefault ? 640 : option.width;
  const int h = option.height == UseDefault ? 480 : option.height;
  const std::string title = strings::ToUtf8(option.title);
  SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, w, h, option.style);
  if (!window) {
    throw debug::windows_error("Window::Create:47", static_cast<std::uint32_t>(errno));
  }
  SetIcon(window, option.icon);
  // The handle and window data are in place before Create is sent, so s_WndProc finds the object
  // during its own Create.
  m_handle = window;
  SDL_SetWindowData(window, kObjectKey, this);
  TiedWindows().push_back(window);

  CreateStruct cs;
  SDL_GetWindowPosition(window, &cs.x, &cs.y);
  SDL_GetWindowSize(window, &cs.width, &cs.height);
  cs.style = option.style;
  cs.exStyle = option.exStyle;
  cs.param = option.param;
  Message message;
  message.window = window;
  message.type = MessageType::Create;
  message.create = &cs;
  s_WndProc(message);
}

Window::~Window() {
  // Nothing is untied once the video subsystem is shut down.
  if (m_handle && SDL_WasInit(SDL_INIT_VIDEO)) Untie(this, m_handle);
}

MessageResult Window::OnMessage(const Message& message) { return WndProc(message); }

Window* Window::FromHandle(WindowHandle window) {
  if (!window) return nullptr;
  return static_cast<Window*>(SDL_GetWindowData(window, kObjectKey));
}

MessageResult Window::s_WndProc(const Message& message) {
  Window* object = FromHandle(message.window);
  if (!object) return DefaultProc(message);
  try {
    const MessageResult result = object->OnMessage(message);
    // The tie is cut only after OnMessage, so the Destroy handler still sees its handle.
    if (message.type == MessageType::Destroy) Untie(object, message.window);
    return result;
  } catch (const std::exception& e) {
    using debug::operator<<;
    debug::log_stream() << e << std::endl;
  } catch (...) {
    debug::log_stream() << "Unknown Exception" << std::endl;
  }
  // After an exception the default still runs, so a Close whose handler threw still destroys the
  // window.
  return DefaultProc(message);
}

MessageResult Window::DefaultProc(const Message& message) {
  if (message.type == MessageType::Close && message.window) DestroyWindow(message.window);
  return 0;
}

MessageResult Window::SendMessage(WindowHandle window, MessageType type, std::int32_t code) {
  Message message;
  message.window = window;
  message.type = type;
  message.code = code;
  return s_WndProc(message);
}

void Window::DestroyWindow(WindowHandle window) {
  if (!window) return;
  SendMessage(window, MessageType::Destroy);
  // Unties here as well when a Destroy handler threw before s_WndProc could do it.
  if (Window* object = FromHandle(window)) Untie(object, window);
  SDL_DestroyWindow(window);
}

bool PumpMessages() {
  const Uint32 quit = QuitEventType();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // The quit event is taken from the queue and the events behind it stay for the next pump.
    if (event.type == quit) return false;
    DispatchEvent(event);
  }
  return true;
}

void PostQuitMessage(int code) {
  SDL_Event event{};
  event.type = QuitEventType();
  event.user.code = code;
  SDL_PushEvent(&event);
}

void DispatchEvent(const SDL_Event& event) {
  if (event.type == SDL_JOYDEVICEADDED) {
    // A joystick must be opened for its events to arrive; it is closed again when removed.
    SDL_JoystickOpen(event.jdevice.which);
    return;
  }
  if (event.type == SDL_JOYDEVICEREMOVED) {
    if (SDL_Joystick* joystick = SDL_JoystickFromInstanceID(event.jdevice.which)) {
      SDL_JoystickClose(joystick);
    }
    return;
  }
  Message message;
  if (!TranslateEvent(event, message)) return;
  if (event.type == SDL_QUIT) {
    // Copy: a Close may destroy windows and change the list.
    const std::vector<WindowHandle> windows = TiedWindows();
    for (WindowHandle window : windows) {
      // Windows destroyed by an earlier Close in this loop are skipped.
      if (!Window::FromHandle(window)) continue;
      message.window = window;
      Window::s_WndProc(message);
    }
    return;
  }
  if (!message.window) {
    // Only the joystick event range gets a fallback window; other events without a window are
    // dropped.
    if (event.type < SDL_JOYAXISMOTION || event.type > SDL_JOYDEVICEREMOVED) return;
    WindowHandle focus = SDL_GetKeyboardFocus();
    if (Window::FromHandle(focus)) {
      message.window = focus;
    } else if (!TiedWindows().empty()) {
      message.window = TiedWindows().front();
    } else {
      return;
    }
  }
  Window::s_WndProc(message);
}

}  // namespace sdk::gui
