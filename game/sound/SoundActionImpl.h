#pragma once
#include <string>

#include "mode/GameBase.h"
#include "sound/SoundAction.h"
#include "sound/SoundData.h"

// The sound manager over its five players:
//   channel  role           folder       player      master volume
//   0        music          sound/bgm    streaming   Config.bgmVolume
//   1        ambient sound  sound/env    streaming   Config.envVolume
//   2        effects        sound/se     whole file  Config.seVolume
//   3        voice          voice        whole file  Config.voiceVolume
//   4        system sounds  sound/se     whole file  Config.seVolume
// Channels 0 to 2 remember the name of a looping sound that loaded, and
// every channel its volume (100 at first); the "SoundData" record keeps both
// for channels 0 to 2. A channel number outside 0..4 is misuse:
// std::logic_error "cSoundAction::impl::Channel:<line>".
class cSoundAction::impl : public cSoundAction, public cGameBase {
public:
  static constexpr int kChannels = 5;

  impl();
  virtual ~impl() = default;

  // Does nothing on channels 0 to 2 when the name equals (ignoring ASCII case)
  // the looping sound the channel plays. Errors of the game data and the
  // decoder pass on, the channel stays closed and forgets its name; on
  // channel 4 they are logged and the channel stays silent instead.
  void Play(eSoundChannel channel, const char* name, bool loop) override;
  void Stop(eSoundChannel channel) override;
  void StopAll() override;
  void SetMasterVolume(eSoundChannel channel, int volume) override;
  void SetVolume(eSoundChannel channel, int volume) override;
  void Fade(eSoundChannel channel, int target, int milliseconds) override;
  // Shows the scene and runs input steps until the channel stops playing, the
  // player advances (command 1) or skips, or the game quits.
  void Wait(eSoundChannel channel) override;
  bool IsPlaying(eSoundChannel channel) override;
  // "SoundData", then for channels 0 to 2 the remembered name and the volume
  // (i32 LE).
  void Save(sdk::stream::stream_out& out) override;
  // Reads the whole record, then sets each channel's volume and plays its
  // name looping (stops it when the name is empty). A wrong tag throws
  // std::runtime_error "cSoundAction::impl::Load:194" and a short record the
  // stream's error, both before anything changes. A sound that fails to play
  // does not keep the other channels from their state; the first such error
  // is thrown afterwards.
  void Load(sdk::stream::stream_in& in) override;
  void ApplyConfig() override;
  // The music is ducked while the voice plays and Config.duckBgmOnVoice is set.
  void UpdateDuck() override;

  // Tests: a channel's player and remembered name.
  cSoundData& Player(eSoundChannel channel) { return players_[Channel(channel)]; }
  const std::string& Name(eSoundChannel channel) { return names_[Channel(channel)]; }

private:
  static int Channel(eSoundChannel channel);

  cSoundData players_[kChannels];
  std::string names_[kChannels];
  int volumes_[kChannels];
};
