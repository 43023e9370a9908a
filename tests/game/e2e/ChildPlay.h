#pragma once
// What an end-to-end child sets up before it plays the sample game, undone
// when it goes: the program folder as the working folder, the manual clock
// from 5000 ms, text at full speed and no opening movie (a movie plays in real
// time), and the sounds noted instead of played.
#include "../screens/SoundLog.h"
#include "SampleChild.h"
#include "core/Clock.h"
#include "data/Config.h"
#include "sound/SoundAction.h"

namespace sample_play {

class ChildPlay {
public:
  ChildPlay() : clock(5000) {
    sample_child::EnterProgramFolder();
    cClock::Replace(&clock);
    Config.readSpeed = Config.unreadSpeed = Config.speedMax;
    Config.noOpeningMovie = 1;
    cSoundAction::Install(&sound);
  }
  ~ChildPlay() {
    cSoundAction::Install(nullptr);
    cClock::Replace(nullptr);
  }
  ChildPlay(const ChildPlay&) = delete;
  ChildPlay& operator=(const ChildPlay&) = delete;

  cManualClock clock;
  SoundLog sound;
};

}  // namespace sample_play
