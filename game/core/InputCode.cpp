/*
 * Turns SDL key presses, mouse messages and joystick samples into the one-byte input codes of
 * KeyCode.h. MessageToKeyCode picks by message type and hands key presses to KeyToCode, which maps
 * keys only when no modifier is held. PollJoystick keeps no state of its own: the caller keeps a
 * joy_latch_t alive between calls, and that latch is what makes a held direction or button report
 * once.
 */
#include "core/InputCode.h"

#include <SDL.h>

eKeyCode KeyToCode(int32_t key, uint16_t modifiers) {
  const bool shift = modifiers & KMOD_SHIFT;
  const bool ctrl = modifiers & KMOD_CTRL;
  const bool alt = modifiers & KMOD_ALT;
  // Alt alone is tested before the general modifier test below, which would otherwise reject Alt+D
  // too; Alt+Shift+D still gives KEY_NONE.
  if (alt && !shift && !ctrl) return key == SDLK_d ? KEY_ALT_D : KEY_NONE;
  if (shift || ctrl || alt) return KEY_NONE;
  switch (key) {
    case SDLK_LEFT: case SDLK_KP_4: return KEY_LEFT;
    case SDLK_RIGHT: case SDLK_KP_6: return KEY_RIGHT;
    case SDLK_UP: case SDLK_KP_8: return KEY_UP;
    case SDLK_DOWN: case SDLK_KP_2: return KEY_DOWN;
    case SDLK_PAGEUP: case SDLK_KP_9: return KEY_PAGE_UP;
    case SDLK_PAGEDOWN: case SDLK_KP_3: return KEY_PAGE_DOWN;
    case SDLK_ESCAPE: return KEY_ESCAPE;
    case SDLK_TAB: return KEY_TAB;
    case SDLK_SPACE: return KEY_SPACE;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KEY_ENTER;
    case SDLK_BACKSPACE: return KEY_BACKSPACE;
    case SDLK_INSERT: case SDLK_KP_0: return KEY_INSERT;
    case SDLK_DELETE: case SDLK_KP_PERIOD: return KEY_DELETE;
    case SDLK_HOME: case SDLK_KP_7: return KEY_HOME;
    case SDLK_END: case SDLK_KP_1: return KEY_END;
    default: break;
  }
  // The SDL F-keys are consecutive, so the offset carries over: F3 gives KEY_F1 + 2 = 24.
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<eKeyCode>(KEY_F1 + (key - SDLK_F1));
  return KEY_NONE;
}

eKeyCode MessageToKeyCode(const sdk::gui::Message& message) {
  using sdk::gui::MessageType;
  switch (message.type) {
    case MessageType::KeyDown:
      return KeyToCode(message.code, message.modifiers);
    case MessageType::ButtonDown:
      return message.code == SDL_BUTTON_LEFT ? KEY_LBUTTON_DOWN : KEY_NONE;
    case MessageType::ButtonUp:
      if (message.code == SDL_BUTTON_RIGHT) return KEY_RBUTTON_UP;
      if (message.code == SDL_BUTTON_MIDDLE) return KEY_MBUTTON_UP;
      return KEY_NONE;
    case MessageType::Wheel:
      if (message.value > 0) return KEY_WHEEL_UP;
      if (message.value < 0) return KEY_WHEEL_DOWN;
      return KEY_NONE;
    default:
      return KEY_NONE;
  }
}

eKeyCode PollJoystick(const joy_state_t& state, joy_latch_t& latch) {
  if (!state.present) return KEY_NONE;
  const bool xLow = state.x < 0x2000, xHigh = state.x > 0xE000;
  const bool yLow = state.y < 0x2000, yHigh = state.y > 0xE000;
  // Releases are cleared before anything is reported, so a control that came back to rest and was
  // pushed again is reported again.
  if (!xLow && !xHigh) latch.x = false;
  if (!yLow && !yHigh) latch.y = false;
  for (int i = 0; i < 8; ++i)
    if (!state.buttons[i]) latch.buttons[i] = false;
  // X wins over y; y stays unlatched and comes out on the next call: with x = 0x1000 and y =
  // 0xF000, the first call gives KEY_LEFT and the second KEY_DOWN.
  if (!latch.x && (xLow || xHigh)) {
    latch.x = true;
    return xLow ? KEY_LEFT : KEY_RIGHT;
  }
  if (!latch.y && (yLow || yHigh)) {
    latch.y = true;
    return yLow ? KEY_UP : KEY_DOWN;
  }
  // Button index i gives KEY_JOY_BUTTON1 + i (index 2 gives 36), and the lowest new button wins.
  for (int i = 0; i < 8; ++i) {
    if (state.buttons[i] && !latch.buttons[i]) {
      latch.buttons[i] = true;
      return static_cast<eKeyCode>(KEY_JOY_BUTTON1 + i);
    }
  }
  return KEY_NONE;
}
