#pragma once
#include "core/KeyCode.h"
#include "directx/MovieFrame.h"
#include "graphic/Image.h"
#include "gui/Message.h"

// The game's one window and the source of all player input. Every screen loop
// reaches it through the screen framework: Pump and GetInput once per input
// step, Present to show a frame, the pointer for hit tests. Between loop
// turns that show nothing the game core answers it through PumpIdle.
class cMainWindow {
public:
  // Shows the frame (the 800x600 screen image); nothing for an empty image.
  virtual void Present(const sdk::graphic::Image& frame) = 0;
  // Shows a movie frame (800x600). By default as the image it holds, through
  // Present; the real window draws it without converting or comparing it.
  virtual void PresentMovie(const sdk::directx::MovieFrame& frame) { Present(frame.ToImage()); }
  // One pass over the queued events. False once the quit message was taken.
  virtual bool Pump() = 0;
  // One pass that answers the window system and the quit signals but takes
  // no input (a key or click taken is dropped): for turns of the game that
  // run no screen loop. False once the quit message was taken.
  virtual bool PumpIdle() = 0;
  // The input code of this frame while the window is active, else 0.
  virtual eKeyCode GetInput() = 0;
  // The pointer in frame coordinates (the 800x600 screen image, wherever
  // full screen scales it to) as sampled by the last Pump; it can lie outside
  // the frame, in a bar beside it or outside the window.
  virtual int GetMouseX() = 0;
  virtual int GetMouseY() = 0;
  // Moves the system pointer to the window pixel that shows a frame position.
  virtual void SetMousePos(int x, int y) = 0;
  // True while the window is active and Ctrl is held.
  virtual bool IsCtrlDown() = 0;
  // Sends Destroy to the window at the end of the program: full screen and
  // sound are unbound and the quit message is posted. The window stays.
  virtual void Close() = 0;
  // Switches to the screen mode of the settings (cConfig fullScreen).
  virtual void ApplyScreenMode() = 0;
  // Queues a close request, as the window's close button does: the player
  // is asked to confirm unless the settings say otherwise.
  virtual void PostClose() = 0;

  // The window in use, built and shown on the first call unless another
  // implementation was installed.
  static cMainWindow* Instance();
  // The window in use if there is one: the installed one, else the real one
  // once built (also after it was closed); null otherwise. Builds nothing.
  static cMainWindow* Existing();
  // Installs another implementation (a test window); null goes back to the
  // real one. Not owned.
  static void Install(cMainWindow* window);
  // The real window's handle, null while it has none.
  static sdk::gui::WindowHandle GetHandle();

  class impl;

protected:
  ~cMainWindow() = default;
};

// The quit question (CP936). Where no box can be shown, closing goes ahead.
extern const char* const kQuitQuestion;

// Title bar text of the main window.
extern const char* const kMainWindowTitle;
