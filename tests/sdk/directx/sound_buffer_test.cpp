#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "debug/DirectxError.h"
#include "directx/DSound.h"
#include "directx/SoundBuffer.h"
#include "directx/SoundMixer.h"

namespace {

using sdk::directx::DSound;
using sdk::directx::SoundBuffer;

constexpr double kPi = 3.14159265358979323846;

// Headless drivers for this whole test program, whatever the runner passed.
const bool g_headless = [] {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  return true;
}();

// The device stays unbound (paused) here, so only the tests call the mixer.
class SoundBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mixer = DSound::GetDevice();
    if (!mixer) GTEST_SKIP() << "no audio device";
    ASSERT_FALSE(DSound::IsBound());
    Drain();
  }

  // Mixes well past the fade-out (about 5 ms) of whatever was cut off.
  void Drain() { Mix(2048); }

  // Mixes `frames` stereo frames.
  std::vector<std::int16_t> Mix(std::size_t frames) {
    std::vector<std::int16_t> out(2 * frames, 1234);
    mixer->Mix(out.data(), frames);
    return out;
  }

  // Writes 16-bit samples at byte offset through a Lock.
  static void Write(SoundBuffer& buffer, std::uint32_t offset,
                    const std::vector<std::int16_t>& samples) {
    SoundBuffer::Lock lock(buffer, offset, std::uint32_t(samples.size() * 2));
    ASSERT_EQ(lock.Length1() + lock.Length2(), samples.size() * 2);
    std::memcpy(lock.Region1(), samples.data(), lock.Length1());
    if (lock.Length2()) {
      std::memcpy(lock.Region2(), reinterpret_cast<const char*>(samples.data()) + lock.Length1(),
                  lock.Length2());
    }
  }

  sdk::directx::SoundMixer* mixer = nullptr;
};

TEST_F(SoundBufferTest, PlayAdvancesAndStopsAtTheEnd) {
  SoundBuffer buffer;
  ASSERT_TRUE(buffer.Create(2, 16, 44100, 4000));  // 1000 frames
  std::vector<std::int16_t> samples(2000);
  for (int i = 0; i < 1000; ++i) {
    samples[2 * i] = std::int16_t(i);
    samples[2 * i + 1] = std::int16_t(-i);
  }
  Write(buffer, 0, samples);

  buffer.Play(false);
  EXPECT_TRUE(buffer.IsPlaying());
  auto out = Mix(100);
  EXPECT_EQ(buffer.GetPos(), 400u);
  EXPECT_EQ(out[2 * 99], 99);
  EXPECT_EQ(out[2 * 99 + 1], -99);

  // Stop keeps the position and silences the buffer once its fade is over.
  buffer.Stop();
  EXPECT_FALSE(buffer.IsPlaying());
  Drain();
  out = Mix(50);
  EXPECT_EQ(out, std::vector<std::int16_t>(100, 0));
  EXPECT_EQ(buffer.GetPos(), 400u);
  buffer.Play(false);
  out = Mix(1);
  EXPECT_EQ(out[0], 100);

  // Played once, it stops at its end with the position back at 0.
  out = Mix(1000);
  EXPECT_EQ(out[2 * 898], 999);
  EXPECT_EQ(out[2 * 899], 0);
  EXPECT_FALSE(buffer.IsPlaying());
  EXPECT_EQ(buffer.GetPos(), 0u);

  // SetPos takes a whole frame; a position past the end is ignored.
  buffer.SetPos(1002);
  EXPECT_EQ(buffer.GetPos(), 1000u);
  buffer.SetPos(4000);
  EXPECT_EQ(buffer.GetPos(), 1000u);
}

TEST_F(SoundBufferTest, LoopWrapsToTheStart) {
  SoundBuffer buffer;
  ASSERT_TRUE(buffer.Create(1, 16, 44100, 200));  // 100 mono frames
  std::vector<std::int16_t> samples(100);
  for (int i = 0; i < 100; ++i) samples[i] = std::int16_t(i * 10);
  Write(buffer, 0, samples);
  buffer.SetPos(180);
  buffer.Play(true);
  const auto out = Mix(30);
  EXPECT_EQ(out[0], 900);
  EXPECT_EQ(out[1], 900);  // mono on both sides
  EXPECT_EQ(out[2 * 10], 0);
  EXPECT_EQ(out[2 * 29], 190);
  EXPECT_TRUE(buffer.IsPlaying());
  EXPECT_EQ(buffer.GetPos(), 40u);
}

// The played count runs on across wraps (at a resampled rate too) and
// restarts at SetPos; a buffer played once counts up to its end.
TEST_F(SoundBufferTest, PlayedBytesCountEveryWrap) {
  SoundBuffer looping;
  ASSERT_TRUE(looping.Create(1, 16, 22050, 200));  // 100 mono frames at half the device rate
  looping.SetPos(100);
  looping.Play(true);
  Mix(250);  // 125 source frames: from frame 50 once round and 75 further
  EXPECT_EQ(looping.GetPlayed(), 250u);
  EXPECT_EQ(looping.GetPos(), 150u);
  Mix(1000);
  EXPECT_EQ(looping.GetPlayed(), 1250u);
  looping.SetPos(20);
  EXPECT_EQ(looping.GetPlayed(), 0u);
  looping.Stop();

  SoundBuffer once;
  ASSERT_TRUE(once.Create(2, 16, 44100, 400));  // 100 stereo frames
  once.SetPos(40);
  once.Play(false);
  Mix(500);
  EXPECT_EQ(once.GetPlayed(), 360u);
  EXPECT_FALSE(once.IsPlaying());
}

// A sound cut off, however it is cut, fades out: from the level it plays
// at, no step between two output samples exceeds the signal's own largest
// step plus the level spread over 4 ms (176 frames), it still sounds in the
// last frames of 5 ms (220 frames at 44.1 kHz) and is silent from there on.
// The buffer reports stopped at once; what it held may be rewritten or
// freed right after (the sanitizers watch the memory).
TEST_F(SoundBufferTest, ACutOffSoundFadesOut) {
  constexpr int kLevel = 9500;  // 29 % of full scale
  enum class cut_t { stop, stopAndRewrite, release, destroy, create, releaseAll };
  const struct {
    cut_t cut;
    const char* name;
  } cuts[] = {{cut_t::stop, "stop"},       {cut_t::stopAndRewrite, "stop, then rewrite"},
              {cut_t::release, "release"}, {cut_t::destroy, "destroy"},
              {cut_t::create, "create"},   {cut_t::releaseAll, "release all"}};
  const struct {
    std::uint16_t channels, rate;
    int (*sample)(int frame);
    int ownStep;  // largest step of the signal itself, at the device rate
  } signals[] = {
      {2, 44100, [](int) { return kLevel; }, 0},
      // 1 kHz at 22.05 kHz: 2 pi 1000 / 22050 of the level per source frame,
      // half of it per output frame, and the rounding of the interpolation.
      {1, 22050, [](int i) { return int(std::lround(kLevel * std::sin(2 * kPi * 1000 * i / 22050))); },
       int(kLevel * 2 * kPi * 1000 / 22050 / 2) + 2},
  };
  for (const auto& signal : signals) {
    for (const auto& c : cuts) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(signal.rate));
      auto buffer = std::make_unique<SoundBuffer>();
      const int frames = 4000;
      ASSERT_TRUE(buffer->Create(signal.channels, 16, signal.rate, frames * 2u * signal.channels));
      std::vector<std::int16_t> samples;
      for (int i = 0; i < frames; ++i) samples.insert(samples.end(), signal.channels, std::int16_t(signal.sample(i)));
      Write(*buffer, 0, samples);
      buffer->Play(true);
      std::vector<std::int16_t> out = Mix(301);
      switch (c.cut) {
        case cut_t::stop:
          buffer->Stop();
          EXPECT_FALSE(buffer->IsPlaying());
          break;
        case cut_t::stopAndRewrite:
          buffer->Stop();
          Write(*buffer, 0, std::vector<std::int16_t>(samples.size(), -kLevel));
          break;
        case cut_t::release:
          buffer->Release();
          break;
        case cut_t::destroy:
          buffer.reset();
          break;
        case cut_t::create:
          ASSERT_TRUE(buffer->Create(2, 16, 44100, 400));
          break;
        case cut_t::releaseAll:
          SoundBuffer::ReleaseAll();
          break;
      }
      if (buffer) {
        EXPECT_FALSE(buffer->IsPlaying());
      }
      const auto after = Mix(1000);
      out.insert(out.end(), after.begin(), after.end());
      const int allowed = signal.ownStep + kLevel / 176 + 1;
      int largest = 0;
      for (std::size_t i = 2; i < out.size(); ++i) largest = std::max(largest, std::abs(out[i] - out[i - 2]));
      EXPECT_LE(largest, allowed);
      EXPECT_GT(std::abs(out[2 * 301]) + std::abs(out[2 * 301 + 2]), kLevel / 4) << "faded from the level played";
      constexpr int kFade = 220;  // 5 ms at 44.1 kHz
      EXPECT_TRUE(std::any_of(out.begin() + 2 * (301 + kFade - 10), out.begin() + 2 * (301 + kFade),
                              [](auto s) { return s != 0; }))
          << "still fading in the last frames of 5 ms";
      EXPECT_TRUE(std::all_of(out.begin() + 2 * (301 + kFade), out.end(), [](auto s) { return s == 0; }))
          << "silent after 5 ms";
    }
  }
}

// A sound that ends by itself ends on its last sample, and a loop's seam
// plays the data as it is: no fade in either. A buffer stopped and played
// again before the next mix goes on as if never stopped; after a SetPos it
// fades the old place out under the new.
TEST_F(SoundBufferTest, OnlyACutFades) {
  SoundBuffer once, looping;
  ASSERT_TRUE(once.Create(1, 16, 44100, 200));     // 100 frames
  ASSERT_TRUE(looping.Create(1, 16, 44100, 200));  // 100 frames
  Write(once, 0, std::vector<std::int16_t>(100, 9000));
  std::vector<std::int16_t> ramp(100);
  for (int i = 0; i < 100; ++i) ramp[i] = std::int16_t(100 * i);
  Write(looping, 0, ramp);
  once.Play(false);
  looping.Play(true);
  const auto out = Mix(300);
  EXPECT_FALSE(once.IsPlaying());
  for (int i = 0; i < 300; ++i) ASSERT_EQ(out[2 * i], (i < 100 ? 9000 : 0) + 100 * (i % 100)) << "frame " << i;

  looping.Stop();
  looping.Play(true);
  auto more = Mix(50);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(more[2 * i], 100 * i) << "resumed, frame " << i;

  looping.Stop();
  looping.SetPos(100);  // frame 50
  looping.Play(true);
  more = Mix(10);
  // The new place, and the old (from frame 50 again) fading.
  for (int i = 0; i < 10; ++i) EXPECT_GT(more[2 * i], 100 * (50 + i)) << "moved, frame " << i;
  looping.Stop();
}

// Sixteen cut-off sounds fade at once; one more cut takes the place of the
// fade nearest its end, wherever it lies. Here that fade (130 of its 220
// frames mixed) holds the second slot, the first having ended, and fifteen
// fades just begun hold the others: after the new cut the first frame is
// sixteen full levels, without the 2000 * 90 / 220 = 818 of a part-way fade.
TEST_F(SoundBufferTest, ANewCutReplacesTheFadeNearestItsEnd) {
  constexpr int kLevel = 2000;  // sixteen at once stay below full scale
  SoundBuffer buffers[18];
  for (SoundBuffer& buffer : buffers) {
    ASSERT_TRUE(buffer.Create(1, 16, 44100, 200));
    Write(buffer, 0, std::vector<std::int16_t>(100, kLevel));
  }
  const auto cut = [](SoundBuffer& buffer) {
    buffer.Play(true);
    buffer.Stop();
  };
  cut(buffers[0]);
  Mix(100);
  cut(buffers[1]);
  Mix(130);  // the first fade is over, the second has 90 frames left
  for (int i = 2; i < 17; ++i) cut(buffers[i]);
  cut(buffers[17]);
  EXPECT_EQ(Mix(1)[0], 16 * kLevel) << "sixteen fades at their first frame, none part-way";
}

TEST_F(SoundBufferTest, LockGivesTwoRegionsAcrossTheEnd) {
  SoundBuffer buffer;
  ASSERT_TRUE(buffer.Create(1, 16, 44100, 1048576));
  {
    SoundBuffer::Lock lock(buffer, 786432, 262144);
    EXPECT_EQ(lock.Length1(), 262144u);
    EXPECT_EQ(lock.Region2(), nullptr);
    EXPECT_EQ(lock.Length2(), 0u);
  }
  // A range past the end continues at the start.
  std::vector<std::int16_t> samples(8);
  for (int i = 0; i < 8; ++i) samples[i] = std::int16_t(1000 + i);
  {
    SoundBuffer::Lock lock(buffer, 1048576 - 6, 16);
    EXPECT_EQ(lock.Length1(), 6u);
    EXPECT_EQ(lock.Length2(), 10u);
    ASSERT_NE(lock.Region2(), nullptr);
  }
  Write(buffer, 1048576 - 6, samples);
  buffer.SetPos(1048576 - 6);
  buffer.Play(true);
  const auto out = Mix(8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[2 * i], 1000 + i) << i;

  // Ranges that do not fit give empty regions.
  struct Bad {
    std::uint32_t offset, bytes;
  };
  for (const Bad& bad : {Bad{1048576, 4}, Bad{0, 0}, Bad{0, 1048577}}) {
    SoundBuffer::Lock lock(buffer, bad.offset, bad.bytes);
    EXPECT_EQ(lock.Region1(), nullptr);
    EXPECT_EQ(lock.Length1() + lock.Length2(), 0u);
  }
}

TEST_F(SoundBufferTest, VolumeAndSaturation) {
  struct Case {
    std::int16_t sample;
    std::int32_t volume;  // of 10000, on both buffers
    int expectedLow, expectedHigh;
  };
  const Case cases[] = {
      {10000, 10000, 20000, 20000},   // two buffers add up
      {10000, 5000, 9998, 10002},     // -6.02 dB each
      {30000, 10000, 32767, 32767},   // saturates high
      {-30000, 10000, -32768, -32768},  // saturates low
      {30000, 0, 0, 0},               // silence
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    SCOPED_TRACE(c.volume);
    SoundBuffer a, b;
    for (SoundBuffer* buffer : {&a, &b}) {
      ASSERT_TRUE(buffer->Create(1, 16, 44100, 64));
      Write(*buffer, 0, std::vector<std::int16_t>(32, c.sample));
      buffer->SetVolume(c.volume, 10000);
      buffer->Play(false);
    }
    const auto out = Mix(4);
    EXPECT_GE(out[6], c.expectedLow);
    EXPECT_LE(out[6], c.expectedHigh);
    EXPECT_EQ(out[7], out[6]);
    EXPECT_EQ(a.GetPos(), 8u);  // a silent buffer still advances
    a.Release();
    b.Release();
    Drain();
  }
}

// Signals resampled to the device rate: each output frame is the linear
// interpolation, worked out here in floating point, between the two source
// frames around the cursor (rate / 44100 source frames per output frame);
// the last frame holds. Ramps at a half, a quarter and the same rate fall on
// exact values; sines at 48000 and 8000 Hz lie within the rounding of the
// mixer's 15-bit fraction and of its result.
TEST_F(SoundBufferTest, ResamplingInterpolatesAndSetsThePlayingLength) {
  struct Case {
    std::uint16_t rate, channels, bits;
    std::uint32_t frames;
    std::uint64_t minOut, maxOut;  // output frames until the buffer stops
    bool exact;
    int (*stored)(std::uint32_t frame, int channel);  // a 16-bit sample, or an 8-bit byte
  };
  const Case cases[] = {
      {22050, 1, 16, 500, 1000, 1000, true, [](std::uint32_t i, int) { return int(40 * i); }},
      {11025, 2, 16, 250, 1000, 1000, true,
       [](std::uint32_t i, int c) { return c == 0 ? int(64 * i) : -int(64 * i); }},
      {44100, 2, 8, 1000, 1000, 1000, true,
       [](std::uint32_t i, int c) { return c == 0 ? int(i % 256) : int(255 - i % 256); }},
      {48000, 1, 16, 960, 882, 883, false,
       [](std::uint32_t i, int) { return int(std::lround(10000 * std::sin(2 * kPi * 1000 * i / 48000))); }},
      {8000, 1, 8, 80, 441, 442, false,
       [](std::uint32_t i, int) { return 128 + int(std::lround(100 * std::sin(2 * kPi * 500 * i / 8000))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    // The source as 16-bit values per channel.
    std::vector<double> source[2];
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < c.frames; ++i)
      for (int ch = 0; ch < c.channels; ++ch) {
        const int v = c.stored(i, ch);
        if (c.bits == 8) {
          bytes.push_back(std::uint8_t(v));
          source[ch].push_back((v - 128) * 256.0);
        } else {
          const std::int16_t sample = std::int16_t(v);
          bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&sample),
                       reinterpret_cast<const std::uint8_t*>(&sample) + 2);
          source[ch].push_back(sample);
        }
      }
    SoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(c.channels, c.bits, c.rate, std::uint32_t(bytes.size())));
    {
      SoundBuffer::Lock lock(buffer, 0, std::uint32_t(bytes.size()));
      ASSERT_EQ(lock.Length1(), bytes.size());
      std::memcpy(lock.Region1(), bytes.data(), bytes.size());
    }
    buffer.Play(false);
    // The cursor advances by rate / 44100 source frames in 32.32 fixed point.
    const std::uint64_t step = (std::uint64_t(c.rate) << 32) / 44100;
    std::uint64_t played = 0;
    while (buffer.IsPlaying() && played < 100000) {
      const auto out = Mix(1);
      const std::uint64_t cursor = played * step;
      const auto i = std::size_t(cursor >> 32);
      const double t = double(i) + double(cursor & 0xFFFFFFFFu) / 4294967296.0;
      const std::size_t j = std::min<std::size_t>(i + 1, c.frames - 1);
      for (int side = 0; side < 2; ++side) {
        const std::vector<double>& v = source[c.channels == 2 ? side : 0];
        ASSERT_LT(i, v.size());
        const double expected = v[i] + (v[j] - v[i]) * (t - double(i));
        // The fraction's last 15 bits and the rounding down of the result.
        const double tolerance = c.exact ? 0 : 1 + std::abs(v[j] - v[i]) / 32768;
        ASSERT_NEAR(out[side], expected, tolerance) << "frame " << played << " side " << side;
      }
      ++played;
    }
    EXPECT_GE(played, c.minOut);
    EXPECT_LE(played, c.maxOut);
  }
}

TEST_F(SoundBufferTest, EmptyBuffersDoNothing) {
  SoundBuffer never;
  SoundBuffer released;
  ASSERT_TRUE(released.Create(2, 16, 44100, 400));
  released.Play(true);
  released.Release();  // silenced before it goes
  EXPECT_EQ(Mix(10), std::vector<std::int16_t>(20, 0));
  for (SoundBuffer* buffer : {&never, &released}) {
    buffer->Play(true);
    buffer->SetPos(8);
    buffer->SetVolume(1, 2);
    buffer->Stop();
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_EQ(buffer->GetPos(), 0u);
    SoundBuffer::Lock lock(*buffer, 0, 4);
    EXPECT_EQ(lock.Region1(), nullptr);
    EXPECT_EQ(lock.Region2(), nullptr);
    EXPECT_EQ(lock.Length1() + lock.Length2(), 0u);
  }
}

TEST_F(SoundBufferTest, BadCreateThrowsAndLeavesTheBufferEmpty) {
  struct Case {
    std::uint16_t channels, bits, rate;
    std::uint32_t bytes;
  };
  const Case cases[] = {
      {0, 16, 44100, 400}, {3, 16, 44100, 400}, {2, 12, 44100, 400},
      {2, 16, 0, 400},     {2, 16, 44100, 2},   {2, 16, 44100, 0x10000000},
  };
  for (const Case& c : cases) {
    SoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(2, 16, 44100, 400));
    buffer.Play(true);
    try {
      buffer.Create(c.channels, c.bits, c.rate, c.bytes);
      ADD_FAILURE() << "no error for " << c.channels << "/" << c.bits << "/" << c.rate;
    } catch (const sdk::debug::directx_error& e) {
      EXPECT_STREQ(e.what(), "SoundBuffer::Create:60");
    }
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_EQ(SoundBuffer::Lock(buffer, 0, 4).Length1(), 0u);
  }
}

TEST_F(SoundBufferTest, ReleaseAllEmptiesEveryLiveBuffer) {
  SoundBuffer a, b;
  auto c = std::make_unique<SoundBuffer>();
  for (SoundBuffer* buffer : {&a, &b, c.get()}) {
    ASSERT_TRUE(buffer->Create(1, 16, 22050, 400));
    Write(*buffer, 0, std::vector<std::int16_t>(200, 100));
    buffer->Play(true);
  }
  c.reset();  // destroyed while playing: leaves the registry and the mixer
  Mix(5);
  EXPECT_EQ(a.GetPos(), 4u);

  DSound::Unbind();  // the device's unbinding releases every live buffer
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_EQ(a.GetPos(), 0u);
  EXPECT_EQ(Mix(4), std::vector<std::int16_t>(8, 0));  // cut while paused: no fade is heard later

  // An emptied buffer can be filled again.
  ASSERT_TRUE(b.Create(1, 16, 44100, 8));
  Write(b, 0, {5, 6, 7, 8});
  b.Play(false);
  EXPECT_EQ(Mix(1)[0], 5);

  SoundBuffer::ReleaseAll();
  EXPECT_FALSE(b.IsPlaying());
}

TEST_F(SoundBufferTest, MixingRacesNoOperation) {
  // A mixing thread stands in for the device callback while buffers are
  // made, filled, played and released (the sanitizers watch the memory).
  std::atomic<bool> done{false};
  std::thread callback([&] {
    std::vector<std::int16_t> out(2 * 256);
    while (!done.load()) mixer->Mix(out.data(), 256);
  });
  SoundBuffer survivor;
  ASSERT_TRUE(survivor.Create(2, 16, 44100, 4096));
  survivor.Play(true);
  for (int i = 0; i < 200; ++i) {
    SoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(1, 16, 22050, 2048));
    Write(buffer, 1024, std::vector<std::int16_t>(1024, std::int16_t(i)));
    buffer.Play(i % 2 == 0);
    buffer.SetVolume(i, 200);
    buffer.GetPos();
    if (i % 3 == 0) buffer.Release();
    if (i % 50 == 0) SoundBuffer::ReleaseAll();
  }
  done = true;
  callback.join();
  EXPECT_FALSE(survivor.IsPlaying());  // released by ReleaseAll
}

// Each operation on a playing buffer, then one Mix on a mixing thread. The
// threads hand over by relaxed atomics, which give ThreadSanitizer no order
// between them: an operation that touches the voice without the mixer's
// lock is reported on the first turn.
TEST_F(SoundBufferTest, EveryOperationTakesTheMixersLock) {
  std::atomic<int> asked{0}, mixed{0};
  std::thread callback([&] {
    std::vector<std::int16_t> out(2 * 64);
    for (int turn = 1;; ++turn) {
      int a;
      while ((a = asked.load(std::memory_order_relaxed)) >= 0 && a < turn) {
      }
      if (a < 0) return;
      mixer->Mix(out.data(), 64);
      mixed.store(turn, std::memory_order_relaxed);
    }
  });
  SoundBuffer buffer;
  ASSERT_TRUE(buffer.Create(1, 16, 22050, 2048));
  int turn = 0;
  const auto mixOnce = [&] {
    asked.store(++turn, std::memory_order_relaxed);
    while (mixed.load(std::memory_order_relaxed) < turn) {
    }
  };
  Write(buffer, 0, std::vector<std::int16_t>(1024, 100));
  mixOnce();
  buffer.Play(true);
  mixOnce();
  buffer.SetVolume(50, 100);
  mixOnce();
  buffer.SetPos(512);
  mixOnce();
  EXPECT_TRUE(buffer.IsPlaying());
  mixOnce();
  EXPECT_LT(buffer.GetPos(), 2048u);
  mixOnce();
  buffer.Stop();
  mixOnce();
  buffer.Play(false);
  mixOnce();
  buffer.Release();
  mixOnce();
  asked.store(-1, std::memory_order_relaxed);
  callback.join();
}

// Without an audio device there is no sound and no error: no mixer, buffers
// are not created, and every operation on them does nothing. Run in a fresh
// copy of the test program, whose device has not been opened yet.
TEST(SoundWithoutDevice, NothingPlaysAndNothingFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        bool silent = DSound::GetDevice() == nullptr && DSound::ShareDevice() == nullptr;
        SoundBuffer buffer;
        silent = silent && !buffer.Create(2, 16, 44100, 4000);
        buffer.Play(true);
        buffer.SetVolume(1, 2);
        silent = silent && !buffer.IsPlaying() && buffer.GetPos() == 0;
        DSound::Bind(reinterpret_cast<sdk::gui::WindowHandle>(1));
        silent = silent && !DSound::IsBound();
        DSound::Unbind();
        std::_Exit(silent ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
