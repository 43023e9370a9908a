#pragma once
#include "graphic/Image.h"

// The screen transition of the scene: the one pending transition of a page
// and, while it runs, its level. The old picture is the previous screen, the
// new one the current screen (cImageScreen).
//
// This build has the cross-fade only: after Reset (the end of every page) the
// pending transition is a 500 ms cross-fade; SetFade changes its duration.
//
// Main thread only; timing follows the game clock.
class cTransitAction {
public:
  class impl;

  // The process-wide transition, built on first use (reset).
  static cTransitAction& Instance();

  // The next transition is a 500 ms cross-fade.
  virtual void Reset() = 0;
  // Duration 0: a running transition ends at its next Step, a pending one
  // will not run.
  virtual void Finish() = 0;
  // Begins the pending transition. An unchanged scene (cImageView::IsDirty
  // false) drops it and returns false. Otherwise flips the screens, renders
  // the scene into the new current screen and returns whether the duration
  // is above 0.
  virtual bool Start() = 0;
  // Steps the level from the clock: elapsed * 255 / duration (0..254). False
  // once the duration has passed (or for a duration of 0 or less).
  virtual bool Step() = 0;
  // A cross-fade of `ms` milliseconds.
  virtual void SetFade(int ms) = 0;
  // Draws the present frame into target: the cross-fade at its level, or the
  // current screen after the end. Allocates nothing for a target of the
  // screens' shape.
  virtual void Render(sdk::graphic::Image& target) = 0;

protected:
  ~cTransitAction() = default;
};

// The drawing face of the transition used by the compositor.
class cTransitView {
public:
  class impl;

  static cTransitView& Instance();

  // cTransitAction::Instance().Render(target).
  virtual void Render(sdk::graphic::Image& target) = 0;

protected:
  ~cTransitView() = default;
};
