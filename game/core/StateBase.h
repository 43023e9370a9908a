#pragma once

// A game state: the main reading mode, a choice, the mini game, the map or a
// system screen. The game core owns the current one; the lines of the script
// block that belongs to it arrive through AddLine, and Run shows it.
class cStateBase {
public:
  virtual ~cStateBase() = default;
  // One line of the state's script block (a text line or block data).
  virtual void AddLine(const char* line) = 0;
  // The state's own screen loop; returns when the state is done.
  virtual void Run() = 0;
};
