#pragma once
// A sound manager for tests: every operation does nothing and no channel
// plays. Recorders derive from it and override what they watch.

#include "sound/SoundAction.h"

class SilentSound : public cSoundAction {
public:
  void Play(eSoundChannel, const char*, bool) override {}
  void Stop(eSoundChannel) override {}
  void StopAll() override {}
  void SetMasterVolume(eSoundChannel, int) override {}
  void SetVolume(eSoundChannel, int) override {}
  void Fade(eSoundChannel, int, int) override {}
  void Wait(eSoundChannel) override {}
  bool IsPlaying(eSoundChannel) override { return false; }
  void Save(sdk::stream::stream_out&) override {}
  void Load(sdk::stream::stream_in&) override {}
  void ApplyConfig() override {}
  void UpdateDuck() override {}
};
