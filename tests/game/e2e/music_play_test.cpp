// The sample game's music as the sound device plays it. SDL's disk audio
// driver writes what the game sends to a file, a few times faster than real
// time, and the game's clock is the device's: the milliseconds of audio it
// has written. The story is read a page a second from NEW GAME through the
// ending roll, the character viewer and the memories list back to the title;
// the music is audible after the mini game, after the date notice up to the
// ending's fade, through the roll until its music fades, silent before the
// roll ends, and audible again from the viewer's close to the title.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SampleChild.h"
#include "ScriptedPlayer.h"
#include "TitlePlay.h"
#include "core/Clock.h"
#include "core/Entry.h"
#include "data/LogData.h"
#include "data/Config.h"
#include "mode/ScreenImage.h"
#include "sound/SoundAction.h"

namespace {

using namespace sample_play;
namespace fs = std::filesystem;

constexpr const char* kChildVariable = "KESTRA_SAMPLE_MUSIC_PLAY_CHILD";
constexpr const char* kAudioFile = "audio.raw";
constexpr std::uint64_t kBytesPerSecond = 44100 * 4;  // 16-bit stereo
// Per 1024-frame block (23 ms) the device waits this long: about five times
// real speed, within what the streams' 250 ms refills keep ahead of.
constexpr const char* kDeviceDelayMs = "4";
// The ending roll stops its music at 230 s: the music is to play at full
// level until a few seconds before, and be silent in the last moments.
constexpr std::uint64_t kRollFadeFromMs = 222000;
constexpr std::uint64_t kRollSilentFromMs = 229000;

std::uint64_t Bytes(std::uint64_t ms) { return ms * kBytesPerSecond / 1000; }

// Bytes the device has written so far.
std::uint64_t Written() {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(kAudioFile, error);
  return error ? 0 : static_cast<std::uint64_t>(size);
}

// The clock of the device's audio, from 5000 ms. Sleep waits until the
// device has played on by the time asked; once the device has written
// nothing for 5 s of real time, `stalled` tells and Sleep waits no more.
class DeviceClock : public cClock {
public:
  uint32_t Now() override { return static_cast<uint32_t>(5000 + Written() * 1000 / kBytesPerSecond); }
  void Sleep(uint32_t ms) override {
    const uint32_t until = Now() + ms;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stalled && static_cast<std::int32_t>(Now() - until) < 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        stalled = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  bool stalled = false;
};

// The sound manager as the game has it, noting where in the device's output
// each start, stop and fade of a channel came.
class Recorder : public cSoundAction {
public:
  struct event_t {
    std::uint64_t at;     // bytes written by then
    std::string what;     // "play", "stop", "stopall", "fade"
    int channel;
    std::string name;     // of a play
    int target;           // of a fade
    std::uint64_t asked;  // bytes written when it was asked for
  };

  explicit Recorder(cSoundAction& real) : real_(real) {}

  // A play is noted once the sound has started (loading and the first fill
  // of a stream take a moment of the device's time, in which what played on
  // the channel before has already stopped); the others as they come.
  void Play(eSoundChannel channel, const char* name, bool loop) override {
    const std::uint64_t asked = Written();
    real_.Play(channel, name, loop);
    events.push_back({Written(), "play", channel, name, 0, asked});
  }
  void Stop(eSoundChannel channel) override {
    events.push_back({Written(), "stop", channel, "", 0, Written()});
    real_.Stop(channel);
  }
  void StopAll() override {
    events.push_back({Written(), "stopall", -1, "", 0, Written()});
    real_.StopAll();
  }
  void Fade(eSoundChannel channel, int target, int milliseconds) override {
    events.push_back({Written(), "fade", channel, "", target, Written()});
    real_.Fade(channel, target, milliseconds);
  }
  void SetMasterVolume(eSoundChannel channel, int volume) override { real_.SetMasterVolume(channel, volume); }
  void SetVolume(eSoundChannel channel, int volume) override { real_.SetVolume(channel, volume); }
  void Wait(eSoundChannel channel) override { real_.Wait(channel); }
  bool IsPlaying(eSoundChannel channel) override { return real_.IsPlaying(channel); }
  void Save(sdk::stream::stream_out& out) override { real_.Save(out); }
  void Load(sdk::stream::stream_in& in) override { real_.Load(in); }
  void ApplyConfig() override { real_.ApplyConfig(); }
  void UpdateDuck() override { real_.UpdateDuck(); }

  // The first event of that kind (and channel, name or target when given)
  // at or after `from`; nullptr when none.
  const event_t* First(std::uint64_t from, const std::string& what, int channel = -2, const char* name = nullptr,
                       int target = -1) const {
    for (const event_t& e : events)
      if (e.at >= from && Is(e, what, channel, name, target)) return &e;
    return nullptr;
  }
  // The first event of that kind that came after `event` (which may have
  // come at the same byte); nullptr when none.
  const event_t* Next(const event_t* event, const std::string& what, int channel = -2) const {
    for (auto e = events.begin() + (event - events.data()) + 1; e != events.end(); ++e)
      if (Is(*e, what, channel, nullptr, -1)) return &*e;
    return nullptr;
  }

  std::vector<event_t> events;

private:
  static bool Is(const event_t& e, const std::string& what, int channel, const char* name, int target) {
    return e.what == what && (channel == -2 || e.channel == channel) && (!name || e.name == name) &&
           (target < 0 || e.target == target);
  }

  cSoundAction& real_;
};

// Reads a page a second: NEW GAME, the second choice, Esc in the mini game,
// the hill on the map. Once the ending roll's music has been stopped, each
// second either the joystick's CANCEL button (which closes the character
// viewer) or a click on the stars' memory (which the memories list replays);
// stops back at the title (or once the device has stalled). Notes where in
// the device's output the mini game ended and each page of the backlog came.
class Reader : public cScriptedWindow {
public:
  Reader(const Recorder& sound, const DeviceClock& clock) : sound_(sound), clock_(clock) { KeepFrames(false); }

  bool Pump() override {
    if (InMiniGame()) miniGameEnd = Written();
    while (pages.size() < static_cast<size_t>(cLogData::Instance()->Count())) pages.push_back(Written());
    const Recorder::event_t* roll = sound_.First(0, "play", 0, "BGM222");
    rollOver_ = roll && sound_.First(roll->at, "stop", 0);
    const bool over = clock_.stalled || (rollOver_ && InSystemScreen());
    if (!over && PumpCount() < 200000) Add(Decide());
    return cScriptedWindow::Pump();
  }

  // The first page that came at or after `at`; the end of all when none.
  std::uint64_t PageAfter(std::uint64_t at) const {
    for (std::uint64_t page : pages)
      if (page >= at) return page;
    return UINT64_MAX;
  }

  std::uint64_t miniGameEnd = 0;     // bytes written at the mini game's last frame (one mini game)
  std::vector<std::uint64_t> pages;  // bytes written when each page came

private:
  frame_t Decide() {
    const uint32_t now = GetTickMs();
    if (now - last_ < 1000) return {};
    last_ = now;
    if (InSystemScreen()) return {KEY_LBUTTON_DOWN, TitleButton(0).first, TitleButton(0).second};
    if (InChoice()) return {KEY_LBUTTON_DOWN, ChoiceCentre(2).first, ChoiceCentre(2).second};  // the map shows two places
    if (InMap()) return {KEY_LBUTTON_DOWN, MapPlace(1, 2).first, MapPlace(1, 2).second};
    if (InMiniGame()) return {KEY_ESCAPE};
    if (rollOver_ && ++afterRoll_ % 2 != 0) return {static_cast<eKeyCode>(KEY_JOY_BUTTON1 + 1)};
    if (rollOver_) return {KEY_LBUTTON_DOWN, MemoryCentre(1).first, MemoryCentre(1).second};
    return {KEY_LBUTTON_DOWN, 400, 100};
  }

  const Recorder& sound_;
  const DeviceClock& clock_;
  uint32_t last_ = 0;
  bool rollOver_ = false;
  int afterRoll_ = 0;
};

// The music that starts after `from` on channel 0, before the next page:
// nullptr when none.
const Recorder::event_t* MusicBeforeThePage(const Recorder& sound, const Reader& reader, std::uint64_t from) {
  const Recorder::event_t* music = sound.First(from, "play", 0);
  return music && music->at <= reader.PageAfter(from) ? music : nullptr;
}

// In the child: plays, then prints the stretches of the device's output
// that must be audible or silent as "SPAN <AUDIBLE|SILENT> <name> <first
// byte> <end byte>".
void PlayAndNoteTheMusic() {
  sample_child::EnterProgramFolder();
  DeviceClock clock;
  cClock::Replace(&clock);
  Config.noOpeningMovie = 1;
  Config.readSpeed = Config.unreadSpeed = Config.speedMax;
  Recorder sound(*cSoundAction::Instance());
  cSoundAction::Install(&sound);
  Reader reader(sound, clock);
  EnsureScreenImage();
  LinkShellServices();
  cGameCore::Instance()->Run();
  cSoundAction::Instance()->StopAll();
  cSoundAction::Install(nullptr);
  cClock::Replace(nullptr);
  ASSERT_FALSE(clock.stalled) << "the sound device stopped writing";

  // After the mini game the music starts before the next page, and plays up
  // to the fade before the date notice (or the notice, which stops every
  // sound).
  const std::uint64_t m = reader.miniGameEnd;
  ASSERT_GT(m, 0u) << "the mini game never ended";
  const Recorder::event_t* afterGame = MusicBeforeThePage(sound, reader, m);
  ASSERT_TRUE(afterGame) << "no music after the mini game";
  const Recorder::event_t* date = sound.First(m, "stopall");
  ASSERT_TRUE(date) << "no date notice after the mini game";
  const Recorder::event_t* fade = sound.First(m, "fade", 0, nullptr, 0);
  const std::uint64_t quiet = fade && fade->at < date->at ? fade->at : date->at;
  // After the date notice the evening's music starts before its first page,
  // and plays through the map and the walk to the fade before the ending.
  const Recorder::event_t* evening = MusicBeforeThePage(sound, reader, date->at);
  ASSERT_TRUE(evening) << "no music after the date notice";
  const Recorder::event_t* ending = sound.First(evening->at, "fade", 0, nullptr, 0);
  ASSERT_TRUE(ending) << "no fade before the ending";
  // The roll, which stops its music at 230 s: the music plays to its fade a
  // few seconds before that, and has fallen silent when it is stopped.
  const Recorder::event_t* roll = sound.First(ending->at, "play", 0, "BGM222");
  ASSERT_TRUE(roll) << "no ending roll";
  const Recorder::event_t* rollEnd = sound.First(roll->at, "stop", 0);
  ASSERT_TRUE(rollEnd);
  EXPECT_GE(rollEnd->at - roll->at, Bytes(229000)) << "the roll was cut short";
  // The character viewer stops every sound; the music starts again before
  // "The End." and plays through the memories list and its replay to the
  // title's own music.
  const Recorder::event_t* viewer = sound.First(rollEnd->at, "stopall");
  ASSERT_TRUE(viewer) << "no character viewer after the roll";
  const Recorder::event_t* afterViewer = sound.Next(viewer, "play", 0);
  ASSERT_TRUE(afterViewer && afterViewer->at <= reader.PageAfter(viewer->at)) << "no music after the character viewer";
  const Recorder::event_t* title = sound.First(afterViewer->at, "play", 0, "BGM102");
  ASSERT_TRUE(title) << "not back at the title";

  const auto span = [](const char* kind, const char* name, std::uint64_t from, std::uint64_t to) {
    std::printf("SPAN %s %s %llu %llu\n", kind, name, static_cast<unsigned long long>(from + Bytes(100)),
                static_cast<unsigned long long>(to));
  };
  span("AUDIBLE", "after-the-mini-game", afterGame->at, quiet);
  span("AUDIBLE", "the-evening-and-the-walk", evening->at, ending->at);
  span("AUDIBLE", "the-ending-roll-to-its-fade", roll->at, roll->at + Bytes(kRollFadeFromMs));
  span("SILENT", "the-ending-roll-after-its-fade", roll->at + Bytes(kRollSilentFromMs), rollEnd->at);
  span("AUDIBLE", "after-the-viewer-to-the-title", afterViewer->at, title->asked);
}

TEST(SampleGameSound, TheMusicPlaysAfterTheMiniGameAndThroughTheEndingRoll) {
  if (std::getenv(kChildVariable)) {
    PlayAndNoteTheMusic();
    return;
  }
  SampleChild child;
  ASSERT_TRUE(child.Ready()) << child.Output();
  const int status = child.Run(kChildVariable, "SampleGameSound.TheMusicPlaysAfterTheMiniGameAndThroughTheEndingRoll",
                               {{"SDL_AUDIODRIVER", "disk"},
                                {"SDL_DISKAUDIOFILE", (child.Root() / kAudioFile).string()},
                                {"SDL_DISKAUDIODELAY", kDeviceDelayMs},
                                {"SDL_VIDEODRIVER", "dummy"}});
  const std::string said = child.Output();
  ASSERT_EQ(status, 0) << said;
  const std::string log = child.Read("debug.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

  const std::string audio = child.Read(kAudioFile);
  std::istringstream lines(said);
  int spans = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string tag, kind, name;
    std::uint64_t from = 0, to = 0;
    if (!(words >> tag >> kind >> name >> from >> to) || tag != "SPAN") continue;
    ++spans;
    SCOPED_TRACE(name);
    const bool audible = kind == "AUDIBLE";
    EXPECT_GE(to, from + Bytes(audible ? 1000 : 500)) << "too short to tell";
    ASSERT_LE(to, audio.size()) << "the device wrote too little";
    // Every 50 ms of the span is audible (RMS above 100), or silent (below 10).
    const std::size_t window = Bytes(50);
    double quietest = 1e9, loudest = 0;
    std::uint64_t quietestAt = 0, loudestAt = 0;
    for (std::uint64_t w = from / 4 * 4; w + window <= to; w += window) {
      double sum = 0;
      for (std::size_t i = w; i < w + window; i += 2) {
        const double s = static_cast<std::int16_t>(static_cast<unsigned char>(audio[i]) |
                                                   static_cast<unsigned char>(audio[i + 1]) << 8);
        sum += s * s;
      }
      const double rms = std::sqrt(sum / (window / 2));
      if (rms < quietest) {
        quietest = rms;
        quietestAt = w;
      }
      if (rms > loudest) {
        loudest = rms;
        loudestAt = w;
      }
    }
    const auto where = [&](std::uint64_t at) {
      return std::to_string(static_cast<double>(at - from) / kBytesPerSecond) + " s into the span of " +
             std::to_string(static_cast<double>(to - from) / kBytesPerSecond) + " s";
    };
    if (audible)
      EXPECT_GT(quietest, 100.0) << "silence " << where(quietestAt);
    else
      EXPECT_LT(loudest, 10.0) << "sound " << where(loudestAt);
  }
  EXPECT_EQ(spans, 5) << said;
}

}  // namespace
