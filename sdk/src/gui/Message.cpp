/*
 * Turns one SDL event into a Message for the window objects. TranslateEvent resets the message,
 * keeps a pointer to the event and fills only the fields its type uses; window events go to
 * TranslateWindowEvent, which maps each handled sub-event and sets the window only for those.
 * Events of any other kind, and unhandled window sub-events, leave the type None and return false.
 */
#include "gui/Message.h"

#include <SDL.h>

namespace sdk::gui {

namespace {

bool TranslateWindowEvent(const SDL_WindowEvent& e, Message& m) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: m.type = MessageType::Close; break;
    case SDL_WINDOWEVENT_MOVED:
      m.type = MessageType::Move;
      m.x = e.data1;
      m.y = e.data2;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      m.type = MessageType::Size;
      // For a size change data1 is the new width and data2 the height.
      m.x = e.data1;
      m.y = e.data2;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: m.type = MessageType::Activate; m.code = 1; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: m.type = MessageType::Activate; m.code = 0; break;
    case SDL_WINDOWEVENT_EXPOSED: m.type = MessageType::Paint; break;
    case SDL_WINDOWEVENT_MAXIMIZED: m.type = MessageType::Maximize; break;
    case SDL_WINDOWEVENT_SHOWN: m.type = MessageType::Show; m.code = 1; break;
    case SDL_WINDOWEVENT_HIDDEN: m.type = MessageType::Show; m.code = 0; break;
    default: return false;
  }
  // Looked up from the window id, so it is null when no window has that id.
  m.window = SDL_GetWindowFromID(e.windowID);
  return true;
}

}  // namespace

bool TranslateEvent(const SDL_Event& event, Message& m) {
  // Reset so that no field of an earlier message carries over into this one.
  m = Message{};
  m.event = &event;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (!TranslateWindowEvent(event.window, m)) {
        m.type = MessageType::None;
        return false;
      }
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      m.type = event.type == SDL_KEYDOWN ? MessageType::KeyDown : MessageType::KeyUp;
      m.window = SDL_GetWindowFromID(event.key.windowID);
      m.code = event.key.keysym.sym;
      m.scancode = event.key.keysym.scancode;
      m.modifiers = event.key.keysym.mod;
      m.repeat = event.key.repeat != 0;
      return true;
    case SDL_MOUSEMOTION:
      m.type = MessageType::MouseMove;
      m.window = SDL_GetWindowFromID(event.motion.windowID);
      m.x = event.motion.x;
      m.y = event.motion.y;
      m.buttons = event.motion.state;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      m.type = event.type == SDL_MOUSEBUTTONDOWN ? MessageType::ButtonDown
                                                 : MessageType::ButtonUp;
      m.window = SDL_GetWindowFromID(event.button.windowID);
      m.code = event.button.button;
      m.x = event.button.x;
      m.y = event.button.y;
      return true;
    case SDL_MOUSEWHEEL:
      m.type = MessageType::Wheel;
      m.window = SDL_GetWindowFromID(event.wheel.windowID);
      // Flipped scrolling is negated so a positive value always means away from the user: y = 1
      // with SDL_MOUSEWHEEL_FLIPPED gives -1.
      m.value = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                : event.wheel.y;
      m.x = event.wheel.mouseX;
      m.y = event.wheel.mouseY;
      return true;
    case SDL_JOYAXISMOTION:
      m.type = MessageType::JoyAxis;
      m.device = event.jaxis.which;
      m.code = event.jaxis.axis;
      m.value = event.jaxis.value;
      return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      m.type = event.type == SDL_JOYBUTTONDOWN ? MessageType::JoyButtonDown
                                               : MessageType::JoyButtonUp;
      m.device = event.jbutton.which;
      m.code = event.jbutton.button;
      return true;
    case SDL_QUIT:
      // SDL_QUIT becomes Close with no window, the same message a window's close button gives.
      m.type = MessageType::Close;
      return true;
    default:
      m.type = MessageType::None;
      return false;
  }
}

}  // namespace sdk::gui
