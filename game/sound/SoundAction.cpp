/*
 * Implements the sound manager over five players, one per channel, each loading from the folder
 * kFolders gives its channel. Instance returns a test-installed object, or else builds the real
 * one on first use. Every call first checks the channel number. Play, Stop, SetVolume and Fade
 * keep names_ and volumes_ up to date; Save writes them for channels 0 to 2, and Load puts them
 * back through SetVolume, Play and Stop.
 */
#include "sound/SoundActionImpl.h"

#include <cstring>
#include <exception>
#include <ostream>
#include <stdexcept>

#include "core/SystemCommand.h"
#include "data/Config.h"
#include "data/GameData.h"
#include "debug/LogStream.h"
#include "graphic/ImageUtil.h"
#include "mode/ScreenImage.h"
#include "scene/ImageScreen.h"
#include "strings/Strings.h"

namespace {

constexpr const char* kFolders[cSoundAction::impl::kChannels] = {"sound/bgm", "sound/env", "sound/se", "voice",
                                                                "sound/se"};
constexpr const char* kTag = "SoundData";
// Voice and system sounds are never saved, so a load leaves them as they are.
constexpr int kSavedChannels = 3;
constexpr int kFullVolume = 100;
constexpr int kSystemChannel = 4;

cSoundAction*& Installed() {
  static cSoundAction* sound = nullptr;
  return sound;
}

// Little-endian, low byte first: 300 becomes 2C 01 00 00 and -1 becomes FF FF FF FF.
void WriteInt(sdk::stream::stream_out& out, int value) {
  const auto v = static_cast<std::uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  out.Write(bytes, 4);
}

int ReadInt(sdk::stream::stream_in& in) {
  unsigned char bytes[4];
  in.Read(bytes, 4);
  // The top byte is widened to unsigned before shifting so it never shifts into int's sign bit.
  return static_cast<int>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace

cSoundAction* cSoundAction::Instance() {
  if (Installed()) return Installed();
  static impl instance;
  return &instance;
}

void cSoundAction::Install(cSoundAction* sound) { Installed() = sound; }

cSoundAction::impl::impl() {
  players_[0].MakeStream();
  players_[1].MakeStream();
  for (int c = 0; c < kChannels; ++c) {
    volumes_[c] = kFullVolume;
    players_[c].SetVolume(kFullVolume);
  }
  ApplyConfig();
  // Enter maps to command 1, the advance that ends Wait.
  BindKey(KEY_ENTER, 1);
}

int cSoundAction::impl::Channel(eSoundChannel channel) {
  if (channel < 0 || channel >= kChannels) throw std::logic_error("cSoundAction::impl::Channel:" + std::to_string(__LINE__));
  return channel;
}

void cSoundAction::impl::Play(eSoundChannel channel, const char* name, bool loop) {
  const int c = Channel(channel);
  const std::string file = name ? name : "";
  const bool remembers = c < kSavedChannels;
  // With channel 0 looping "Theme", Play(0, "THEME", true) does nothing; channels 3 and 4 always
  // reload.
  if (remembers && sdk::strings::EqualsNoCase(names_[c], file)) return;
  try {
    cGameData::Instance()->LoadSound(players_[c], kFolders[c], file.c_str());
    players_[c].Play(loop);
  } catch (...) {
    // The channel is closed: a name that did not load is not saved.
    if (remembers) names_[c].clear();
    if (c != kSystemChannel) throw;
    std::ostream& log = sdk::debug::log_stream();
    // Rethrowing inside a nested try lets the logger catch by type and print a std::exception's
    // text.
    try {
      throw;
    } catch (const std::exception& e) {
      using sdk::debug::operator<<;
      log << e << std::endl;
    } catch (...) {
      log << "ERROR: UNKNOWN" << std::endl;
    }
    return;
  }
  // A one-shot sound leaves an empty name, so the same one-shot replays next time and Save records
  // the channel as silent.
  if (remembers) names_[c] = loop ? file : std::string();
}

void cSoundAction::impl::Stop(eSoundChannel channel) {
  const int c = Channel(channel);
  names_[c].clear();
  players_[c].Close();
}

void cSoundAction::impl::StopAll() {
  for (eSoundChannel c = 0; c < kSystemChannel; ++c) Stop(c);
}

void cSoundAction::impl::SetMasterVolume(eSoundChannel channel, int volume) {
  players_[Channel(channel)].SetMasterVolume(volume);
}

void cSoundAction::impl::SetVolume(eSoundChannel channel, int volume) {
  const int c = Channel(channel);
  // Only this set volume is saved; master volumes come from Config and are not saved.
  volumes_[c] = volume;
  players_[c].SetVolume(volume);
}

void cSoundAction::impl::Fade(eSoundChannel channel, int target, int milliseconds) {
  const int c = Channel(channel);
  // The target is kept at once, so a save made during a fade stores the end volume.
  volumes_[c] = target;
  players_[c].Fade(target, milliseconds);
}

void cSoundAction::impl::Wait(eSoundChannel channel) {
  cSoundData& player = players_[Channel(channel)];
  // The current scene is shown once before waiting.
  sdk::graphic::Copy(ScreenImage, cImageScreen::Instance()->GetCurrent());
  Present(ScreenImage, true);
  while (Update()) {
    if (IsSkipping() || GetCommand() == 1 || !player.IsPlaying()) break;
  }
}

bool cSoundAction::impl::IsPlaying(eSoundChannel channel) { return players_[Channel(channel)].IsPlaying(); }

void cSoundAction::impl::Save(sdk::stream::stream_out& out) {
  sdk::stream::WriteString(out, kTag);
  for (int c = 0; c < kSavedChannels; ++c) {
    sdk::stream::WriteString(out, names_[c]);
    WriteInt(out, volumes_[c]);
  }
}

void cSoundAction::impl::Load(sdk::stream::stream_in& in) {
  if (sdk::stream::ReadString(in) != kTag) throw std::runtime_error("cSoundAction::impl::Load:194");
  std::string names[kSavedChannels];
  int volumes[kSavedChannels];
  for (int c = 0; c < kSavedChannels; ++c) {
    names[c] = sdk::stream::ReadString(in);
    volumes[c] = ReadInt(in);
  }
  std::exception_ptr failure;
  for (eSoundChannel c = 0; c < kSavedChannels; ++c) {
    // Channel cannot throw for 0 to 2, so the volume is set outside the try and always applies.
    SetVolume(c, volumes[c]);
    try {
      if (names[c].empty())
        Stop(c);
      else
        Play(c, names[c].c_str(), true);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void cSoundAction::impl::ApplyConfig() {
  SetMasterVolume(0, Config.bgmVolume);
  SetMasterVolume(1, Config.envVolume);
  SetMasterVolume(2, Config.seVolume);
  SetMasterVolume(3, Config.voiceVolume);
  // The system sounds share the effects setting.
  SetMasterVolume(4, Config.seVolume);
}

void cSoundAction::impl::UpdateDuck() { players_[0].SetDuck(Config.duckBgmOnVoice && IsPlaying(3)); }
