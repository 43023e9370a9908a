#pragma once
#include <cstdint>

#include "stream/Stream.h"

// Sound channels: 0 music, 1 ambient, 2 effects, 3 voice, 4 system sounds.
using eSoundChannel = int8_t;

// The sound manager: owner of the five channels.
class cSoundAction {
public:
  // Loads name from the channel's folder and plays it once or looping.
  virtual void Play(eSoundChannel channel, const char* name, bool loop) = 0;
  virtual void Stop(eSoundChannel channel) = 0;
  // Stops channels 0 to 3; the system sounds keep playing.
  virtual void StopAll() = 0;
  virtual void SetMasterVolume(eSoundChannel channel, int volume) = 0;
  virtual void SetVolume(eSoundChannel channel, int volume) = 0;
  virtual void Fade(eSoundChannel channel, int target, int milliseconds) = 0;
  // Blocks in a screen loop until the channel stops playing.
  virtual void Wait(eSoundChannel channel) = 0;
  virtual bool IsPlaying(eSoundChannel channel) = 0;
  virtual void Save(sdk::stream::stream_out& out) = 0;
  virtual void Load(sdk::stream::stream_in& in) = 0;
  // Takes the master volumes from the settings.
  virtual void ApplyConfig() = 0;
  // Ducks or releases the music under the voice.
  virtual void UpdateDuck() = 0;

  static cSoundAction* Instance();
  // Tests: the object Instance returns from now on; null restores the real one.
  static void Install(cSoundAction* sound);
  class impl;

protected:
  ~cSoundAction() = default;
};
