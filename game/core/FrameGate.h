#pragma once
#include "directx/GameWindow.h"
#include "graphic/Image.h"

// Lets a frame through to the screen only when its picture differs from the
// last frame let through, so that an idle screen is not uploaded and
// presented again every loop turn, and tells which part of it changed. Keeps
// a copy of that frame.
class cFrameGate {
public:
  // True for the first frame, after Reset, and for a frame whose size, depth
  // or pixels differ from the last one let through; that frame is then kept
  // and `changed` is the smallest rectangle holding every pixel that differs
  // (the whole frame when there was none of its size and depth before).
  bool Pass(const sdk::graphic::Image& frame, sdk::directx::FrameRect& changed);
  bool Pass(const sdk::graphic::Image& frame) {
    sdk::directx::FrameRect ignored;
    return Pass(frame, ignored);
  }
  // The next frame passes whatever it shows.
  void Reset();

private:
  sdk::graphic::Image last_;
};
