#include "sound/SoundAction.h"

// The sound manager without channels: every operation is silent and no
// channel ever plays. The players, streaming and the "SoundData" record come
// with the sound channels.
class cSoundAction::impl : public cSoundAction {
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

namespace {

cSoundAction*& Installed() {
  static cSoundAction* sound = nullptr;
  return sound;
}

}  // namespace

cSoundAction* cSoundAction::Instance() {
  if (Installed()) return Installed();
  static impl instance;
  return &instance;
}

void cSoundAction::Install(cSoundAction* sound) { Installed() = sound; }
