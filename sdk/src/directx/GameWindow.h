// The window base of the game's main window: presentation of the screen
// image, full screen, and the sound device's binding.
#pragma once

#include <cstdint>

#include "directx/MovieFrame.h"
#include "graphic/Image.h"
#include "gui/Window.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace sdk::directx {

// Where a frame lies in an output area (a window's client area), and the
// mapping of points between the two. Points map linearly, rounded toward
// minus infinity, and are not clamped: a point in a black bar beside the
// frame maps to a frame point outside 0..frameWidth-1 x 0..frameHeight-1, so
// a hit test against the frame misses it rather than taking the spot at the
// frame's edge.
struct FrameLayout {
  struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
  };

  int frameWidth = 0;  // the frame's own size, pixels
  int frameHeight = 0;
  int x = 0;  // the rectangle it covers in the output
  int y = 0;
  int width = 0;
  int height = 0;

  // One frame pixel to one output pixel at the top-left corner; when `fit`
  // and the output's size differs (both sizes > 0), scaled to fit the output
  // with the aspect kept (at least 1 x 1) and centred.
  static FrameLayout Make(int frameWidth, int frameHeight, int outWidth, int outHeight, bool fit);

  // Output point -> the frame point shown there.
  Point ToFrame(Point output) const;
  // Frame point -> the middle output pixel of those that show it, so that
  // ToFrame gives the point back whenever the frame is not shrunk.
  Point ToOutput(Point frame) const;
};

// The deriving window implements WndProc and creates itself with
// Window::Create. OnMessage handles, before WndProc sees them:
//   Create   records the window's rectangle and style, binds the sound device
//   Destroy  leaves full screen (DDraw::Unbind), unbinds the sound device
//            (releasing every sound buffer) and drops the renderer
//   Move     records the position while not in full screen
// and answers these itself (0), without passing them on:
//   KeyUp of Enter with Alt held   SetFullScreen(!full screen)
//   Maximize                       SetFullScreen(true); the window is not
//                                  left maximized
// Main thread only.
// A rectangle of frame pixels.
struct FrameRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const FrameRect&) const = default;
};

class GameWindow : public gui::Window {
 public:
  GameWindow() = default;
  // Drops the renderer; does not destroy the window.
  ~GameWindow() override;

  // Switches between the normal window and full screen. Refused, with no
  // change, while a movie plays (IsMoviePlaying), without a window, when
  // `full` is the current state, or when no display mode is usable
  // (DDraw::IsAvailable). The flag is set before the window changes, so the
  // messages the switch causes see the new state. Leaving restores the saved
  // position and size. Errors of DDraw::Bind pass through, the flag already
  // set.
  void SetFullScreen(bool full);
  bool IsFullScreen() const { return m_fullScreen; }

  // Draws the whole image at the top-left corner of the client area, one
  // image pixel to one window pixel; in a window or full screen whose real
  // size differs from the image, scaled to fit with its aspect kept and
  // centred on black (FrameLayout::Make).
  // Nothing without a window or for an empty image; SDL failures are not
  // reported.
  void Present(const graphic::Image& image);
  // The same for an image that differs from the one this window presented
  // last only inside `changed`: only that part is uploaded and, where the
  // renderer keeps the window's picture between frames and the frame is shown
  // one to one in an output of unchanged size, drawn. Otherwise (a new size,
  // depth or renderer) the image is presented whole.
  void Present(const graphic::Image& image, const FrameRect& changed);
  // Draws a movie frame as Present draws an image, whole: its pixels are
  // copied once into a texture of their own layout and drawn without
  // conversion. Nothing without a window or for an empty frame.
  void Present(const MovieFrame& frame);

  // The layout Present gives a frame of the size given now, in window
  // coordinates (SDL_GetWindowSize; without a window, one to one).
  FrameLayout LayOutFrame(int frameWidth, int frameHeight) const;

  gui::MessageResult OnMessage(const gui::Message& message) override;

 protected:
  bool m_fullScreen = false;
  std::uint32_t m_savedStyle = 0;    // SDL_WindowFlags at creation
  std::uint32_t m_savedExStyle = 0;
  std::int32_t m_savedX = 0;         // normal window position and client size
  std::int32_t m_savedY = 0;
  std::int32_t m_savedWidth = 0;
  std::int32_t m_savedHeight = 0;

 private:
  void DropRenderer();
  // The renderer of the window: the system's default, except that where
  // that would be OpenGL drawn by the processor (no graphics hardware, e.g.
  // under Xvfb) SDL's own software renderer on a plain X framebuffer takes
  // its place, which keeps the picture and can redraw a part. An X display
  // that offers no direct rendering gets the software renderer at once, with
  // no OpenGL loaded; elsewhere the default renderer is made and, when it
  // turns out to be OpenGL on a software rasteriser, replaced.
  // SDL_RENDER_DRIVER, when set, is followed as it stands.
  bool MakeRenderer();
  void PresentPart(const graphic::Image& image, const FrameRect* changed);
  // Makes the streaming texture format x width x height unless it is one;
  // false when SDL fails. `made` tells whether it was made anew.
  bool UseTexture(std::uint32_t format, int width, int height, bool& made);
  // Draws part of the texture (null: all of it, the output cleared around
  // it) and shows the output.
  void Draw(const SDL_Rect* part);

  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  std::uint32_t m_textureFormat = 0;
  int m_textureWidth = 0;
  int m_textureHeight = 0;
  bool m_keepsPicture = false;  // the renderer draws into a kept picture
  int m_drawnWidth = 0;         // output size at the last present, 0 before
  int m_drawnHeight = 0;
};

}  // namespace sdk::directx
