// The messages that reach a window object, made from SDL events.
#pragma once

#include <cstdint>

struct SDL_Window;
union SDL_Event;

namespace sdk::gui {

// A window of the platform: an SDL window, null for none.
using WindowHandle = SDL_Window*;

// A message's answer (0 unless the message says otherwise).
using MessageResult = std::intptr_t;

// What a message is about. The mouse messages form one range, MouseFirst to
// MouseLast.
enum class MessageType : std::uint32_t {
  None = 0,
  Create,       // sent by Window::Create once the window exists; create is set
  Destroy,      // the object's last message: the tie is undone after it
  Close,        // close requested (close button, window manager, SIGINT/SIGTERM)
  Move,         // x, y: new position of the window (screen coordinates)
  Size,         // x, y: new client size (width, height)
  Activate,     // code: 1 the window got keyboard focus, 0 it lost it
  Paint,        // the client area was exposed and must be drawn again
  Maximize,     // the window manager maximized the window
  Show,         // code: 1 shown, 0 hidden
  KeyDown,      // code: SDL_Keycode, scancode, modifiers (SDL_Keymod), repeat
  KeyUp,        // as KeyDown
  MouseMove,    // x, y: pointer in client coordinates; buttons: SDL button mask
  ButtonDown,   // code: SDL button (1 left, 2 middle, 3 right, ...); x, y
  ButtonUp,     // as ButtonDown
  Wheel,        // value: wheel steps, > 0 away from the user (up); x, y pointer
  JoyAxis,      // device: joystick instance; code: axis; value: -32768..32767
  JoyButtonDown,  // device; code: button index from 0
  JoyButtonUp,    // device; code: button index from 0
  User,         // sent by the program itself; code and value are its own
  MouseFirst = MouseMove,
  MouseLast = Wheel,
};

// The size and look of a window as Window::Create made it.
struct CreateStruct {
  std::int32_t x = 0, y = 0;           // position, screen coordinates
  std::int32_t width = 0, height = 0;  // client size
  std::uint32_t style = 0;             // SDL_WindowFlags given at creation
  std::uint32_t exStyle = 0;           // the option's extended style, unused by SDL
  std::intptr_t param = 0;             // the option's creation parameter
};

struct Message {
  WindowHandle window = nullptr;
  MessageType type = MessageType::None;
  std::int32_t code = 0;       // key, button, axis or flag, by type
  std::int32_t value = 0;      // wheel steps or axis position, by type
  std::int32_t x = 0, y = 0;   // position or size, by type
  std::uint16_t modifiers = 0; // keys: SDL_Keymod held at the time
  std::int32_t scancode = 0;   // keys: SDL_Scancode
  bool repeat = false;         // keys: auto-repeat
  std::uint32_t buttons = 0;   // MouseMove: SDL_BUTTON masks held
  std::int32_t device = 0;     // joystick instance id
  const CreateStruct* create = nullptr;  // Create only
  const SDL_Event* event = nullptr;      // its SDL event (valid during the call), or null

  bool IsMouse() const {
    return type >= MessageType::MouseFirst && type <= MessageType::MouseLast;
  }
};

// The messages one SDL event makes for its window. Returns false for events
// that make none (the message is left with type None). Joystick and quit
// events carry no window: the caller chooses one.
bool TranslateEvent(const SDL_Event& event, Message& message);

}  // namespace sdk::gui
