#pragma once
#include "graphic/Image.h"

// The per-frame compositor of the scene. A page, prepared by the script words
// of one turn, is shown by:
//   Start()        when the page begins: starts the queued layer actions, or,
//                  when none starts, the pending transition; true when
//                  something animates;
//   Render(frame)  every frame: draws the scene into frame; true while it
//                  still moves;
//   Finish()       when the player skips: the final scene at once;
//   End()          when the page is over: Finish, then the step length is
//                  250 ms and the next transition a 500 ms cross-fade again.
// Layer actions take precedence over the transition: a page whose actions
// start shows its changes through them alone. With Config.noEffects both are
// finished as they start.
//
// A still frame is one copy of the current screen (cImageScreen) into frame;
// no frame allocates anything when frame has the screens' shape (800x600 BGR).
// Errors of the view, actions and transition pass on; the compositor catches
// nothing.
//
// Main thread only.
class cScreenView {
public:
  class impl;

  // The process-wide compositor, built on first use.
  static cScreenView* Instance();

  virtual bool Start() = 0;
  virtual bool Render(sdk::graphic::Image& target) = 0;
  virtual void Finish() = 0;
  virtual void End() = 0;

protected:
  ~cScreenView() = default;
};
