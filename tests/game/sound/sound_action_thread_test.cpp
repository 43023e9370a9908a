#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../core/ModeFlagsTest.h"
#include "SoundFixture.h"
#include "core/ScriptedWindow.h"
#include "pack/PackStorage.h"
#include "sound/SoundActionImpl.h"
#include "sound/SoundDataImpl.h"

namespace fs = std::filesystem;

namespace {

using soundtest::Decode;
using soundtest::Looped;
using soundtest::Mix;

constexpr int kThemeFrames = 100000;
constexpr int kThemeStart = 30000;

// A sound manager of its own over a data folder of small sounds; the process
// sound manager is not touched.
class SoundActionTest : public ModeFlagsTest {
protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "sound_action_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = new fs::path(pattern);
    theme_ = new std::vector<unsigned char>(soundtest::Ogg(kThemeFrames, 2, {{"start", std::to_string(kThemeStart)}}));
    const auto shortSound = soundtest::Ogg(8000, 1);
    soundtest::WriteFile(*folder_ / "sound/bgm/theme.ogg", *theme_);
    soundtest::WriteFile(*folder_ / "sound/env/wind.ogg", shortSound);
    for (const char* name : {"rain", "sys_se02"}) soundtest::WriteFile(*folder_ / "sound/se" / (std::string(name) + ".ogg"), shortSound);
    // Long enough to be playing still when a wait on it ends on Enter, since
    // the scripted window holds the sound device and sounds play in real time.
    soundtest::WriteFile(*folder_ / "sound/se/tick.ogg", soundtest::Ogg(5 * 8000, 1, {}, 8000));
    soundtest::WriteFile(*folder_ / "sound/se/broken.ogg", std::vector<unsigned char>(300, 'x'));
    soundtest::WriteFile(*folder_ / "voice/mei001.ogg", shortSound);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(*folder_, ignored);
    delete folder_;
    delete theme_;
  }

  void SetUp() override {
    ModeFlagsTest::SetUp();
    if (!sdk::directx::DSound::GetDevice()) GTEST_SKIP() << "no audio device";
    sdk::pack::PackStorage::SetDataFolder(folder_->string());
    soundtest::Drain();
  }
  void TearDown() override {
    sdk::pack::PackStorage::SetDataFolder("");
    ModeFlagsTest::TearDown();
  }

  static std::vector<unsigned char> Saved(cSoundAction::impl& sound) {
    sdk::stream::buffer_io out;
    sound.Save(out);
    return out.bytes;
  }
  static void Load(cSoundAction::impl& sound, const std::vector<unsigned char>& record) {
    sdk::stream::buffer_io in;
    soundtest::Fill(in, record);
    sound.Load(in);
  }
  static std::vector<unsigned char> Record(const std::string& text) { return {text.begin(), text.end()}; }
  // A literal's bytes, NULs included.
  template <std::size_t N>
  static std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
  }

  static fs::path* folder_;
  static std::vector<unsigned char>* theme_;
};

fs::path* SoundActionTest::folder_ = nullptr;
std::vector<unsigned char>* SoundActionTest::theme_ = nullptr;

// Names of looping sounds and the volumes of channels 0 to 2, byte for byte;
// read back, they restart those sounds. A bad record changes nothing.
TEST_F(SoundActionTest, TheSoundDataRecord) {
  cSoundAction::impl sound;
  sound.SetVolume(0, 80);
  sound.Play(0, "Theme", true);
  sound.Play(1, "wind", false);  // once: not kept
  sound.SetVolume(2, 70);
  sound.Play(2, "rain", true);
  sound.SetVolume(3, 10);  // voice: not kept
  const std::string bytes = Bytes("\x09SoundData\x05Theme\x50\0\0\0\x00\x64\0\0\0\x04rain\x46\0\0\0");
  EXPECT_EQ(Saved(sound), Record(bytes));

  cSoundAction::impl other;
  Load(other, Record(bytes));
  EXPECT_EQ(other.Name(0), "Theme");
  EXPECT_TRUE(other.IsPlaying(0));
  EXPECT_EQ(other.Name(1), "");
  EXPECT_EQ(other.Name(2), "rain");
  EXPECT_TRUE(other.IsPlaying(2));
  EXPECT_EQ(Saved(other), Record(bytes));

  const std::string badTag = "\x09SoundDatb" + bytes.substr(10);
  try {
    Load(other, Record(badTag));
    ADD_FAILURE() << "a wrong tag loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cSoundAction::impl::Load:194");
  }
  // Cut short inside its last name, after two other volumes.
  EXPECT_THROW(Load(other, Record(Bytes("\x09SoundData\x00\x21\0\0\0\x00\x21\0\0\0\x04ra"))), std::runtime_error);
  EXPECT_EQ(Saved(other), Record(bytes));
  EXPECT_TRUE(other.IsPlaying(0));

  const std::string silent = Bytes("\x09SoundData\x00\x05\0\0\0\x00\x06\0\0\0\x00\x07\0\0\0");
  Load(other, Record(silent));
  for (eSoundChannel c = 0; c < 3; ++c) EXPECT_FALSE(other.IsPlaying(c)) << int(c);
  EXPECT_EQ(Saved(other), Record(silent));
}

// A sound that does not load leaves its channel closed and unnamed, so that
// no save records it; on the system channel it is only logged.
TEST_F(SoundActionTest, ASoundThatFailsIsNotRemembered) {
  cSoundAction::impl sound;
  sound.Play(0, "theme", true);
  EXPECT_THROW(sound.Play(0, "missing", true), std::runtime_error);
  EXPECT_EQ(sound.Name(0), "");
  EXPECT_FALSE(sound.IsPlaying(0));
  sound.Play(2, "rain", true);
  EXPECT_THROW(sound.Play(2, "broken", true), std::runtime_error);
  EXPECT_EQ(sound.Name(2), "");
  EXPECT_THROW(sound.Play(3, "nobody", false), std::runtime_error);
  for (const char* name : {"missing", "broken"}) {
    EXPECT_NO_THROW(sound.Play(4, name, false)) << name;
    EXPECT_FALSE(sound.IsPlaying(4));
  }
  EXPECT_THROW(sound.Play(5, "rain", false), std::logic_error);
}

// A load naming the music that already loops (in another letter case) keeps
// it playing where it is instead of restarting it.
TEST_F(SoundActionTest, ALoadKeepsTheSameMusicPlaying) {
  cSoundAction::impl sound;
  sound.SetMasterVolume(0, 100);
  sound.Play(0, "theme", true);
  const std::size_t before = 50000, after = 70000;  // frames; the loop starts at 30000
  const auto first = Mix(before);
  Load(sound, Record(Bytes("\x09SoundData\x05THEME\x64\0\0\0\0\x64\0\0\0\0\x64\0\0\0")));
  EXPECT_EQ(sound.Name(0), "theme");
  sound.Play(0, "Theme", true);
  const auto second = Mix(after);
  sound.StopAll();
  std::vector<std::int16_t> got(first);
  got.insert(got.end(), second.begin(), second.end());
  const auto want = Looped(Decode(*theme_), 2, kThemeStart, 0, got.size());
  EXPECT_TRUE(got == want);
}

// Each channel takes its own master volume from the settings, on
// construction and on ApplyConfig.
TEST_F(SoundActionTest, EachChannelTakesItsMasterVolume) {
  const struct {
    int bgm, env, se, voice;
  } settings[] = {{11, 22, 33, 44}, {90, 70, 60, 30}};
  auto sound = std::make_unique<cSoundAction::impl>();
  for (const auto& set : settings) {
    Config.bgmVolume = set.bgm;
    Config.envVolume = set.env;
    Config.seVolume = set.se;
    Config.voiceVolume = set.voice;
    if (&set == settings)
      sound = std::make_unique<cSoundAction::impl>();
    else
      sound->ApplyConfig();
    const int masters[] = {set.bgm, set.env, set.se, set.voice, set.se};  // channel 0 to 4
    for (eSoundChannel c = 0; c < 5; ++c)
      EXPECT_EQ(sound->Player(c).Impl().GetLevel(), masters[c] * 100) << "channel " << int(c);
  }
}

TEST_F(SoundActionTest, TheVoiceDucksOnlyTheMusic) {
  cSoundAction::impl sound;
  for (eSoundChannel c = 0; c < 5; ++c) sound.SetMasterVolume(c, 100);
  sound.Play(0, "theme", true);
  sound.Play(1, "wind", true);
  sound.Play(3, "mei001", false);  // the device is paused: it plays on
  const struct {
    bool flag, voice;
    std::int32_t music;
  } cases[] = {{true, true, 5000}, {true, false, 10000}, {false, true, 10000}};
  for (const auto& c : cases) {
    Config.duckBgmOnVoice = c.flag;
    if (!c.voice) sound.Stop(3);
    sound.UpdateDuck();
    EXPECT_EQ(sound.Player(0).Impl().GetLevel(), c.music) << c.flag << c.voice;
    EXPECT_EQ(sound.Player(1).Impl().GetLevel(), 10000);
    if (!c.voice) sound.Play(3, "mei001", false);
  }
  sound.StopAll();
}

TEST_F(SoundActionTest, StopAllLeavesTheSystemSoundPlaying) {
  cSoundAction::impl sound;
  sound.Play(0, "theme", true);
  sound.Play(1, "wind", true);
  sound.Play(2, "rain", true);
  sound.Play(3, "mei001", false);
  sound.Play(4, "sys_se02", false);
  sound.StopAll();
  for (eSoundChannel c = 0; c < 4; ++c) {
    EXPECT_FALSE(sound.IsPlaying(c)) << int(c);
    EXPECT_EQ(sound.Name(c), "");
  }
  EXPECT_TRUE(sound.IsPlaying(4));
  sound.Stop(4);
}

// A channel cut off (stopped, or its sound replaced: a track change, a new
// voice) fades out instead of stepping to silence: no step between two
// output samples exceeds the largest the sound made while it played plus
// its level spread over 4 ms (176 frames), and a stopped channel is silent
// 10 ms later.
TEST_F(SoundActionTest, ACutOffChannelFadesOut) {
  const struct {
    eSoundChannel channel;
    const char* name;
    const char* next;  // played over it; null: the channel is stopped
  } cases[] = {{0, "theme", nullptr}, {0, "theme", "theme"}, {3, "mei001", nullptr}, {3, "mei001", "mei001"},
               {2, "rain", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " then " + (c.next ? c.next : "stop"));
    cSoundAction::impl sound;
    for (eSoundChannel channel = 0; channel < 5; ++channel) sound.SetMasterVolume(channel, 100);
    sound.Play(c.channel, c.name, false);
    const std::size_t played = 3000;
    auto out = Mix(played);
    ASSERT_TRUE(sound.IsPlaying(c.channel));
    int level = 0;
    for (std::size_t i = out.size() - 200; i < out.size(); ++i) level = std::max(level, std::abs(int(out[i])));
    ASSERT_GT(level, 5000);
    const int ownStep = soundtest::LargestStep(out);
    if (c.next)
      sound.Play(c.channel, c.next, false);
    else
      sound.Stop(c.channel);
    const auto after = Mix(1000);
    out.insert(out.end(), after.begin(), after.end());
    // A sound played over it starts under the fade (the same sound: its steps add).
    const int allowed = (c.next ? 2 : 1) * ownStep + level / 176 + 1;
    EXPECT_LE(soundtest::LargestStep(out, 2 * played - 2, 2 * (played + 441)), allowed);
    if (!c.next) {
      EXPECT_TRUE(std::all_of(out.begin() + 2 * (played + 441), out.end(), [](auto s) { return s == 0; }));
    }
    sound.StopAll();
    soundtest::Drain();
  }
}

// Wait ends after one input step on a silent channel, else on advance.
TEST_F(SoundActionTest, WaitEndsWhenTheChannelIsSilentOrOnAdvance) {
  cSoundAction::impl sound;
  cScriptedWindow window;
  window.AddIdle(3);
  sound.Wait(2);
  EXPECT_EQ(window.PumpCount(), 1u);
  sound.Play(2, "tick", false);
  window.Add(KEY_ENTER);
  window.AddIdle(3);
  sound.Wait(2);
  EXPECT_EQ(window.PumpCount(), 4u);
  EXPECT_TRUE(sound.IsPlaying(2));
  sound.Stop(2);
}

}  // namespace
