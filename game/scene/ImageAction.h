#pragma once

// The queued actions of the image layers: per layer a first-in first-out
// queue of moves, bring-to-front and send-to-back actions.
//
// All layers advance in lockstep, one step of `step` milliseconds (250 unless
// SetStep changed it) at a time. A step runs at most one move per layer; the
// z-order actions before a layer's next move take effect at the step boundary.
// While a move runs, the image view asks Apply for the layer's offset at the
// moment of drawing; only a completed move changes the stored position
// (cImageView::MovePos).
//
// A move has a straight part (dx, dy; eased in and out or linear), a bump
// (bx, by) that goes out and back within the step, and a sideways wave (wx)
// that swings one way, then the other, and back to 0.
//
// Errors: a layer outside 0..19 is std::logic_error
// "cImageAction::impl::<operation>:<line>" and queues or applies nothing.
//
// Main thread only; timing follows the game clock.
class cImageAction {
public:
  class impl;

  // The process-wide queues, built on first use.
  static cImageAction* Instance();

  // Drops every queued and running action without applying it; step = 250.
  virtual void Reset() = 0;
  // Completes every running and queued action at once, each layer's in order.
  virtual void Finish() = 0;
  // Begins a step: z-order actions ahead of each layer's first move apply at
  // once. True when some layer now runs a move.
  virtual bool Start() = 0;
  // Advances the running step to the present time; at its end the moves are
  // stored and the next step begins. True while a step runs.
  virtual bool Update() = 0;
  // The step length in milliseconds; below 1 gives 250.
  virtual void SetStep(int ms) = 0;
  virtual void AddMove(int layer, int dx, int dy, int bx, int by, int wx, bool eased) = 0;
  virtual void AddFront(int layer) = 0;
  virtual void AddBack(int layer) = 0;
  // Adds the layer's running move offset to x and y (saturating).
  virtual void Apply(int layer, int& x, int& y) = 0;

protected:
  ~cImageAction() = default;
};
