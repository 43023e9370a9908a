#pragma once
// The sound manager without channels: every operation is silent and no
// channel ever plays. It stands in until the sound channels exist; tests
// derive recorders from it and override what they watch.

#include "sound/SoundAction.h"

class cSilentSound : public cSoundAction {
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
