// A top-level SDL window tied to an object that handles its messages.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/GuiBase.h"
#include "gui/Message.h"

namespace sdk::gui {

// Every message of a tied window reaches OnMessage, which by default passes it
// to the concrete window's WndProc. A handler passes what it does not handle
// to Window::DefaultProc. An exception escaping OnMessage is written to the
// diagnostic log and the message is answered by DefaultProc; the program goes
// on. The tie (the object's address in the window's data) is undone once the
// object has handled Destroy; later messages find no object and get
// DefaultProc. Destroying the object neither destroys nor detaches its window.
// Main thread only.
class Window : public GuiBase {
 public:
  // Position or size chosen by the system.
  static constexpr std::int32_t UseDefault = INT32_MIN;

  struct CreateOption {
    std::uint32_t style;    // SDL_WindowFlags; default SDL_WINDOW_HIDDEN
    std::uint32_t exStyle;  // passed on to Create in CreateStruct; default 0
    std::string title;      // system code page (CP936); shown as UTF-8
    std::intptr_t param;    // creation parameter, passed on in CreateStruct
    std::int32_t x, y;      // screen position; UseDefault: the system's choice
    std::int32_t width, height;  // client size; UseDefault: 640 x 480
    // The window's icon: a square picture, one 0xAARRGGBB value per pixel,
    // row by row from the top. Empty, or not a square: the system's default.
    std::vector<std::uint32_t> icon;

    CreateOption();
    // The client area becomes width x height, centred on the screen.
    void SetClientSize(int width, int height);
  };

  Window() = default;
  // Does not destroy the window, but unties it, so that its later messages
  // find no object instead of a destroyed one.
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the window, ties it to this object and sends it Create (with its
  // CreateStruct) before returning. Throws sdk::debug::windows_error
  // "Window::Create:37" when the video system cannot start and
  // "Window::Create:47" when the window cannot be made.
  void Create(const CreateOption& option);

  // Every message of the window; by default WndProc(message).
  virtual MessageResult OnMessage(const Message& message);
  // The concrete window's handler.
  virtual MessageResult WndProc(const Message& message) = 0;

  // Routes a message to the object tied to message.window (DefaultProc when
  // none), with the logging of exceptions described above.
  static MessageResult s_WndProc(const Message& message);
  // What a message gets when no handler takes it: Close destroys the window
  // (DestroyWindow); every other message gets 0.
  static MessageResult DefaultProc(const Message& message);
  // Sends a message of the given type straight to a window's object.
  static MessageResult SendMessage(WindowHandle window, MessageType type,
                                   std::int32_t code = 0);
  // Sends Destroy, then destroys the SDL window. An object that kept its
  // handle (its Destroy handler threw) is detached first, so that it holds no
  // handle of a destroyed window.
  static void DestroyWindow(WindowHandle window);
  // The object tied to a window, or null.
  static Window* FromHandle(WindowHandle window);
};

// Takes every queued SDL event and routes it to its window. Returns false at
// once when the quit message (PostQuitMessage) is taken; the events after it
// stay queued.
bool PumpMessages();
// Queues the quit message.
void PostQuitMessage(int code = 0);
// Routes one SDL event: window events to their window; joystick events to the
// window with keyboard focus (else the first tied window); SDL's quit request
// as Close to every tied window. Newly attached joysticks are opened here.
void DispatchEvent(const SDL_Event& event);

}  // namespace sdk::gui
