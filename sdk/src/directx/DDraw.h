// Full screen and the display-mode switch of the game window.
#pragma once

#include <cstdint>

#include "gui/Message.h"

namespace sdk::directx {

// Operations act on one process-wide service built on first use (after the
// video system has started). It lists the display modes of the first display
// with at least 24 bits per pixel and at least 800 x 600 pixels, smallest
// first; with none it is unavailable and full screen is never entered.
// Main thread only.
class DDraw {
 public:
  struct impl;

  // True when a usable display mode exists.
  static bool IsAvailable();
  // True while a window holds full screen.
  static bool IsBound();
  // Takes full screen for window in the first listed mode; where that mode
  // cannot be set, a desktop full screen. Nothing when unavailable or bound.
  // Throws sdk::debug::directx_error "DDraw::impl::Bind:116" when neither
  // works.
  static void Bind(gui::WindowHandle window);
  // Gives the window back its normal mode; nothing while unbound.
  static void Unbind();
  // Size of the full-screen picture (the mode Bind switches to); 0 before the
  // first Bind, kept after Unbind.
  static std::int32_t GetWidth();
  static std::int32_t GetHeight();
};

}  // namespace sdk::directx
