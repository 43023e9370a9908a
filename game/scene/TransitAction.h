#pragma once
#include "graphic/Image.h"

// The screen transition of the scene: the one pending transition of a page
// and, while it runs, its level. The old picture is the previous screen, the
// new one the current screen and the rule picture the work screen
// (cImageScreen).
//
//   kind  set by     one frame at level 0..254
//   0     SetFade    cross-fade
//   1     SetWipe    hard rule wipe: a byte switches once rule + level >= 255
//   2     SetWipe2   soft rule wipe
//   3     SetCrush   crush: the old picture falls down over the new one, each
//                    byte floor((rule + 75) * level^2 / 8192) rows
//   4     SetCrush2  crush run backwards (level 255 - progress): the old
//                    picture rises back into place, then the new one shows
// After Reset (the end of every page) the pending transition is a 500 ms
// cross-fade. A later word of the same page replaces the pending one; kind,
// rule and duration stay after it ran, until Reset. With Config.simpleEffects
// every kind runs as a cross-fade of its duration.
//
// Rule pictures come from "image/mask" (".png" by default), drawn at (0, 0)
// over zeros: where a rule picture does not reach, the rule is 0. A rule
// that cannot be loaded throws the game-data error and changes nothing: the
// pending transition, its rule and duration stay as they were.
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
  // The pending transition and its duration in milliseconds (0 or less: the
  // new scene shows at once).
  virtual void SetFade(int ms) = 0;
  virtual void SetWipe(const char* rule, int ms) = 0;
  virtual void SetWipe2(const char* rule, int ms) = 0;
  virtual void SetCrush(const char* rule, int ms) = 0;
  virtual void SetCrush2(const char* rule, int ms) = 0;
  // Draws the present frame into target: the transition at its level, or the
  // current screen after the end. Allocates nothing for a target of the
  // screens' shape. (SetCrush and SetCrush2 read their rule picture once into
  // a crush::cCrushPlan for the frames.)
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
