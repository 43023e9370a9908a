#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

#include "SoundFixture.h"
#include "core/Clock.h"
#include "sound/SoundDataImpl.h"

namespace {

using soundtest::AsStereo;
using soundtest::Decode;
using soundtest::Looped;
using soundtest::Mix;
using soundtest::Ogg;

// The device stays unbound (paused): the tests pull its mixer by hand, and
// every test leaves nothing playing.
class SoundPlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!sdk::directx::DSound::GetDevice()) GTEST_SKIP() << "no audio device";
    ASSERT_FALSE(sdk::directx::DSound::IsBound());
    soundtest::Drain();
    const auto before = Mix(256);
    ASSERT_TRUE(std::all_of(before.begin(), before.end(), [](auto s) { return s == 0; })) << "something plays";
  }

  static void Load(cSoundData& sound, const std::vector<unsigned char>& file) {
    sdk::stream::buffer_io io;
    soundtest::Fill(io, file);
    sound.Load(io);
  }

  static stream_play& Stream(cSoundData& sound) { return static_cast<stream_play&>(sound.Impl()); }

  // A looping stream at full volume whose worker stays out of the way.
  static void Start(cSoundData& sound, const std::vector<unsigned char>& file) {
    sound.MakeStream();
    Stream(sound).SetWakePeriod(4000);
    sound.SetMasterVolume(100);
    sound.SetVolume(100);
    Load(sound, file);
    sound.Play(true);
  }
};

// Pulled in random pieces, with the worker's refill between them at random
// intervals of up to three segments: the stream plays the looping decode
// through segment wraps and loop points, sample for sample.
TEST_F(SoundPlayerTest, AStreamPulledThroughTheMixerEqualsAStraightDecode) {
  const struct {
    int frames, channels;
    std::size_t start, end;
  } cases[] = {{100000, 2, 20000, 90000}, {70000, 1, 0, 0}, {300000, 2, 150000, 0}};
  for (const auto& c : cases) {
    ogg::tags_t tags;
    if (c.start) tags.push_back({"start", std::to_string(c.start)});
    if (c.end) tags.push_back({"end", std::to_string(c.end)});
    const auto file = Ogg(c.frames, c.channels, tags);
    const std::size_t segmentFrames = stream_play::kSegmentBytes / (2 * c.channels);
    const std::size_t total = 3 * 4 * segmentFrames + 12345;  // three times round the buffer
    const auto want = AsStereo(Looped(Decode(file), c.channels, c.start, c.end, total * c.channels), c.channels);

    cSoundData sound;
    Start(sound, file);
    std::mt19937 random(c.frames);
    std::vector<std::int16_t> got;
    std::size_t sinceRefill = 0, refillAt = segmentFrames;
    while (got.size() < 2 * total) {
      std::size_t piece = std::min<std::size_t>(1 + random() % 20000, total - got.size() / 2);
      piece = std::min(piece, refillAt - sinceRefill);
      const auto out = Mix(piece);
      got.insert(got.end(), out.begin(), out.end());
      sinceRefill += piece;
      if (sinceRefill == refillAt) {
        ASSERT_TRUE(Stream(sound).Service());
        sinceRefill = 0;
        refillAt = segmentFrames / 4 + random() % (3 * segmentFrames - segmentFrames / 4);
      }
    }
    sound.Close();
    soundtest::Drain();
    std::size_t first = 0;
    while (first < want.size() && got[first] == want[first]) ++first;
    EXPECT_EQ(first, want.size()) << c.channels << " channels: first difference at sample " << first;
  }
}

// The worker wakes every millisecond and refills behind the cursor while the
// main thread pulls the mixer a segment ahead, refills at once, restarts the
// stream and closes it: the refills take turns (ThreadSanitizer watches the
// decoder and the count of bytes written) and the stream plays on, sample for
// sample.
TEST_F(SoundPlayerTest, TheWorkerRefillsWhileTheMainThreadPlaysServicesAndStops) {
  const auto file = Ogg(90000, 2);
  const auto ref = Decode(file);
  const std::size_t step = stream_play::kSegmentBytes / 4 + 777;  // frames
  const std::size_t steps = 5;
  const auto want = Looped(ref, 2, 0, 0, 2 * step * steps);
  cSoundData sound;
  sound.MakeStream();
  stream_play& stream = Stream(sound);
  stream.SetWakePeriod(1);
  sound.SetMasterVolume(100);
  for (int round = 0; round < 3; ++round) {
    Load(sound, file);
    soundtest::Drain();  // the fade of what was cut off stays out of this round
    sound.Play(true);
    std::vector<std::int16_t> got;
    for (std::size_t i = 0; i < steps; ++i) {
      const auto out = Mix(step);
      got.insert(got.end(), out.begin(), out.end());
      ASSERT_TRUE(stream.Service());
    }
    std::size_t first = 0;
    while (first < want.size() && got[first] == want[first]) ++first;
    EXPECT_EQ(first, want.size()) << "round " << round << ": first difference at sample " << first;
  }
  sound.Close();
  EXPECT_FALSE(stream.IsRunning());
}

// A refill that finds the cursor past everything written refills the buffer
// around the cursor with the data that follows; the old data does not play
// a second time.
TEST_F(SoundPlayerTest, AWorkerHeldUpForTheWholeBufferDoesNotReplayOldData) {
  const auto file = Ogg(600000, 2);
  const auto ref = Decode(file);
  cSoundData sound;
  Start(sound, file);
  const std::size_t segmentFrames = stream_play::kSegmentBytes / 4;
  const std::size_t lapped = 5 * segmentFrames + 1000;  // in the second segment, once round
  Mix(lapped);
  ASSERT_TRUE(Stream(sound).Service());
  const auto out = Mix(2 * segmentFrames);
  sound.Close();
  // The decoder stood at 1 MiB; the cursor's segment now starts there.
  const std::size_t from = (stream_play::kBufferBytes / 2) + 2 * 1000;
  ASSERT_LE(from + out.size(), ref.size());
  EXPECT_TRUE(std::equal(out.begin(), out.end(), ref.begin() + static_cast<std::ptrdiff_t>(from)));
}

TEST_F(SoundPlayerTest, AWholeFileSoundPlaysOnceAndEnds) {
  const auto file = Ogg(30000, 1);
  const auto want = AsStereo(Decode(file), 1);
  cSoundData sound;
  sound.SetMasterVolume(100);
  Load(sound, file);
  EXPECT_FALSE(sound.IsPlaying());
  sound.Play(false);
  EXPECT_TRUE(sound.IsPlaying());
  const auto got = Mix(want.size() / 2 + 100);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()));
  EXPECT_TRUE(std::all_of(got.begin() + static_cast<std::ptrdiff_t>(want.size()), got.end(), [](auto s) { return s == 0; }));
  EXPECT_FALSE(sound.IsPlaying());
}

// Sounds the buffers cannot play are refused on Load, by either player, and
// leave nothing playable; the rate is not cut to 16 bits.
TEST_F(SoundPlayerTest, FormatsTheBuffersCannotPlayAreRefused) {
  const struct {
    int channels, rate;
  } cases[] = {{3, 44100}, {1, 96000}};
  for (const auto& c : cases) {
    const auto file = Ogg(4000, c.channels, {}, c.rate);
    for (bool stream : {false, true}) {
      cSoundData sound;
      if (stream) sound.MakeStream();
      EXPECT_THROW(Load(sound, file), std::runtime_error) << c.channels << " channels at " << c.rate;
      sound.Play(false);
      EXPECT_FALSE(sound.IsPlaying());
      sound.Close();
    }
  }
}

// The buffer's level: master x volume, halved while ducked, in 64 bits and
// clamped to 0..10000.
TEST(SoundLevel, MasterTimesVolumeHalvedWhenDucked) {
  const struct {
    int master, volume;
    bool ducked;
    std::int32_t level;
  } cases[] = {
      {100, 100, false, 10000}, {50, 100, false, 5000}, {50, 100, true, 2500}, {100, 150, false, 10000},
      {100, 0, false, 0},       {100, -5, false, 0},    {100, INT_MAX, false, 10000},
      {INT_MAX, INT_MAX, true, 10000}, {100, INT_MIN, false, 0}, {3, 33, true, 49},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cSoundData::impl::Level(c.master, c.volume, c.ducked), c.level) << c.master << " x " << c.volume;
}

// The level a player reports is the one its buffer plays at, set while it
// plays: the mixed output is the decode scaled by level / 10000, within the
// buffer's volume steps (0.01 dB: 0.12 %) and the rounding down of the mixer.
TEST_F(SoundPlayerTest, TheReportedLevelIsTheLevelPlayed) {
  const auto file = Ogg(8000, 2);
  const auto ref = Decode(file);
  const struct {
    int master, volume;
    bool ducked;
    std::int32_t level;
  } cases[] = {{100, 100, false, 10000}, {50, 100, true, 2500}, {100, 60, true, 3000}, {80, 50, false, 4000}};
  for (bool stream : {false, true}) {
    for (const auto& c : cases) {
      cSoundData sound;
      if (stream) {
        sound.MakeStream();
        Stream(sound).SetWakePeriod(4000);
      }
      Load(sound, file);
      sound.Play(false);
      sound.SetMasterVolume(c.master);
      sound.SetVolume(c.volume);
      sound.SetDuck(c.ducked);
      ASSERT_EQ(sound.Impl().GetLevel(), c.level);
      const auto out = Mix(4000);
      std::size_t bad = 0;
      for (std::size_t i = 0; i < out.size() && bad == 0; ++i) {
        const double want = ref[i] * (c.level / 10000.0);
        if (std::abs(out[i] - want) > 2 + std::abs(want) * 0.0012) bad = i + 1;
      }
      EXPECT_EQ(bad, 0u) << (stream ? "stream" : "whole file") << " at level " << c.level << ": sample "
                         << (bad ? bad - 1 : 0) << " is " << (bad ? out[bad - 1] : 0);
      sound.Close();
      soundtest::Drain();
    }
  }
}

// Under the manual clock a stream's fade moves at each wake by the elapsed
// share of its span and reaches the target at the first wake after its time;
// SetVolume ends a fade; a whole-file player takes the target at once.
TEST_F(SoundPlayerTest, AFadeReachesItsTargetOnTime) {
  cManualClock clock(1000);
  cClock::Replace(&clock);
  {
    cSoundData sound;
    Start(sound, Ogg(20000, 2));
    stream_play& stream = Stream(sound);
    sound.Fade(0, 1000);
    const struct {
      std::uint32_t at;
      int volume;
    } steps[] = {{0, 100}, {250, 75}, {600, 40}, {999, 1}, {1000, 0}, {1400, 0}};
    for (const auto& s : steps) {
      clock.Set(1000 + s.at);
      ASSERT_TRUE(stream.Service());
      EXPECT_EQ(stream.GetVolume(), s.volume) << "at " << s.at << " ms";
    }
    EXPECT_EQ(stream.GetLevel(), 0);
    const auto silent = Mix(4096);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](auto v) { return v == 0; }));

    sound.Fade(100, 800);  // from 0
    clock.Advance(400);
    stream.Service();
    EXPECT_EQ(stream.GetVolume(), 50);
    sound.SetVolume(30);
    clock.Advance(800);
    stream.Service();
    EXPECT_EQ(stream.GetVolume(), 30);

    // Spans beyond 32 bits.
    sound.SetVolume(INT_MAX);
    sound.Fade(-INT_MAX, 1000);
    clock.Advance(250);
    stream.Service();
    EXPECT_EQ(stream.GetVolume(), INT_MAX - 1073741823);
    clock.Advance(250);
    stream.Service();
    EXPECT_EQ(stream.GetVolume(), 0);
    sound.Close();

    cSoundData whole;
    whole.Fade(20, 5000);
    EXPECT_EQ(whole.Impl().GetVolume(), 20);
  }
  cClock::Replace(nullptr);
}

// The worker steps fades every millisecond while the main thread sets
// volumes and starts fades; the last SetVolume holds.
TEST_F(SoundPlayerTest, SetVolumeDuringAFade) {
  cSoundData sound;
  sound.MakeStream();
  stream_play& stream = Stream(sound);
  stream.SetWakePeriod(1);
  sound.SetMasterVolume(100);
  Load(sound, Ogg(20000, 2));
  sound.Play(true);
  for (int i = 0; i < 300; ++i) {
    sound.Fade(i % 100, 20);
    sound.SetDuck(i % 2 == 0);
    sound.SetVolume(100 - i % 100);
  }
  sound.SetDuck(false);
  sound.SetVolume(42);
  for (int i = 0; i < 3; ++i) stream.Service();
  EXPECT_EQ(stream.GetVolume(), 42);
  EXPECT_EQ(stream.GetLevel(), 4200);
  sound.Close();
}

// Close ends the worker (woken by its quit message, not by its period) and
// releases everything; a new Play without a Load stays silent.
TEST_F(SoundPlayerTest, ClosingAPlayingStreamEndsItsWorker) {
  cSoundData sound;
  Start(sound, Ogg(20000, 2));
  EXPECT_TRUE(sound.IsPlaying());
  EXPECT_TRUE(Stream(sound).IsRunning());
  sound.Close();
  EXPECT_FALSE(sound.IsPlaying());
  EXPECT_FALSE(Stream(sound).IsRunning());
  sound.Play(true);
  EXPECT_FALSE(sound.IsPlaying());
  sound.Close();
  // Destroyed while playing: the worker ends before the player goes.
  cSoundData playing;
  Start(playing, Ogg(20000, 2));
}

}  // namespace
