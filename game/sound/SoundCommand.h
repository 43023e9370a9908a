#pragma once

// The script words of sound, one per channel of the sound manager:
//   bgm  channel 0, folder "sound/bgm", loops by default
//   env  channel 1, folder "sound/env", loops by default
//   se   channel 2, folder "sound/se", plays once by default
//
// Parameters, blank-separated, read left to right (keywords ignore ASCII case):
//   a number      the volume (0..100), or the fade time in milliseconds when it
//                 follows "fade"; only its leading digits count ("5s" is 5)
//   loop / once   loop on or off
//   wait          wait until the channel stops, after the rest of the line
//   fade          fade over 4000 ms; a volume not given before it becomes 0
//   anything else the file name (the last one counts; "-5" is a name)
// Then: no parameters stop the channel; a name sets the volume (100 when not
// given) and plays the file; a volume alone fades to it (fade time >= 1 ms) or
// sets it. Errors of the sound manager and of the game data pass on.
class cSoundCommand {
public:
  class impl;

  // The process-wide command object, built on first use; building it
  // registers the three words.
  static cSoundCommand& Instance();

  virtual ~cSoundCommand() = default;
};
