#pragma once
#include "mode/ModeBase.h"

// The modal movie screen of the word "movie". It stops channels 0 to 3,
// plays the file at the settings' music volume and shows its frames in the
// main window until the movie ends, fails, or is cancelled: command 16 from
// Esc, Backspace or the right button (bound unless forced) or from the
// settings key map (joystick button 2 by default, forced or not). A quit or
// a mode break ends it too. A file that cannot be played is logged by the
// player and the screen returns after one input step. Nothing is restored
// afterwards.
class cPlayMovie : public cModeBase {
public:
  explicit cPlayMovie(bool force);

  // Plays path (a CP936 path of a file on disk) with a cPlayMovie of its own.
  static void Play(const char* path, bool force);

  void Run(const char* path);
};
