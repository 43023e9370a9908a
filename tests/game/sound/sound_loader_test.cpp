#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "SoundFixture.h"
#include "sound/SoundLoader.h"

namespace {

using soundtest::Decode;
using soundtest::Looped;
using soundtest::Ogg;

void Open(cSoundLoader& loader, const std::vector<unsigned char>& file) {
  sdk::stream::buffer_io io;
  soundtest::Fill(io, file);
  loader.Open(io);
}

// Reads `samples` samples looping, in pieces of random byte sizes (odd ones
// too, splitting samples and frames), each piece checked to return true.
std::vector<std::int16_t> ReadLooping(cSoundLoader& loader, std::size_t samples, unsigned seed) {
  std::vector<std::int16_t> out(samples);
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  std::mt19937 random(seed);
  for (std::size_t done = 0, total = samples * 2; done < total;) {
    const std::size_t piece = std::min<std::size_t>(total - done, 1 + random() % 9000);
    EXPECT_TRUE(loader.Read(bytes + done, static_cast<std::uint32_t>(piece), true));
    done += piece;
  }
  return out;
}

struct loop_case_t {
  int frames, channels;
  const char* start;  // tag values; null: no tag
  const char* end;
  std::size_t loopStart, loopEnd;  // frames; loop end 0: the end of the data
};

std::string Name(const loop_case_t& c) {
  return std::string("start ") + (c.start ? c.start : "-") + " end " + (c.end ? c.end : "-");
}

// Opens a tone with the case's tags and reads `count` samples looping in
// random pieces: they must equal the straight decode looped by hand, which
// it returns.
std::vector<std::int16_t> ExpectLoopsLikeTheDecode(cSoundLoader& loader, const loop_case_t& c, std::size_t count) {
  ogg::tags_t tags;
  if (c.start) tags.push_back({"start", c.start});
  if (c.end) tags.push_back({"end", c.end});
  const auto file = Ogg(c.frames, c.channels, tags);
  const auto ref = Decode(file);
  EXPECT_EQ(ref.size(), static_cast<std::size_t>(c.frames) * c.channels);
  Open(loader, file);
  const auto got = ReadLooping(loader, count, static_cast<unsigned>(c.frames + c.loopStart + c.loopEnd));
  const auto want = Looped(ref, c.channels, c.loopStart, c.loopEnd, count);
  std::size_t first = 0;
  while (first < count && got[first] == want[first]) ++first;
  EXPECT_EQ(first, count) << Name(c) << ": first difference at sample " << first;
  return ref;
}

TEST(SoundLoader, LoopingReadsInRandomPiecesEqualAStraightDecode) {
  const loop_case_t cases[] = {
      {20000, 2, nullptr, nullptr, 0, 0},  // loops whole
      {20000, 2, "5000", nullptr, 5000, 0},
      {20000, 2, "5000", "12345", 5000, 12345},
      {20000, 1, " 700x", "19999", 700, 19999},  // a tag reads up to its first non-digit
      {20000, 1, "0", "30000", 0, 0},          // an end past the data loops at the data's end
  };
  for (const auto& c : cases) {
    cSoundLoader loader;
    const auto ref = ExpectLoopsLikeTheDecode(loader, c, 4 * static_cast<std::size_t>(c.frames) * c.channels);
    EXPECT_EQ(loader.GetChannels(), c.channels);
    EXPECT_EQ(loader.GetRate(), 44100);
    EXPECT_EQ(loader.GetSize(), 2u * c.channels * c.frames);
  }
}

TEST(SoundLoader, AReadOnceEndsInSilence) {
  const auto file = Ogg(3000, 2);
  const auto ref = Decode(file);
  cSoundLoader loader;
  Open(loader, file);
  std::vector<std::int16_t> got(ref.size() + 1000, 7);
  EXPECT_TRUE(loader.Read(got.data(), static_cast<std::uint32_t>(got.size() * 2), false));
  EXPECT_TRUE(std::equal(ref.begin(), ref.end(), got.begin()));
  EXPECT_TRUE(std::all_of(got.begin() + static_cast<std::ptrdiff_t>(ref.size()), got.end(), [](auto s) { return s == 0; }));
  std::vector<std::int16_t> after(500, 7);
  EXPECT_TRUE(loader.Read(after.data(), 1000, false));
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](auto s) { return s == 0; }));
}

// Loops that cannot make progress end: what comes before the loop plays once,
// then silence, and later looping reads stay silent. Loop points the decoder
// cannot reach (a start it cannot seek to, an end below the start or below 0)
// fail the read that meets them and every later looping read. Neither keeps
// a read without loop from going on where the decoder stands.
TEST(SoundLoader, DegenerateLoopTagsFinish) {
  const struct {
    int frames;
    const char* start;
    const char* end;
    bool result;
    std::size_t played;  // frames of the sound delivered before the silence
    int onceFrom;        // the frame a read without loop then starts at; -1: silence
  } cases[] = {
      {4000, "1000", "1000", true, 1000, 1000},  // start = end
      {4000, "4000", nullptr, true, 4000, -1},   // the start at the end of the data
      {0, nullptr, nullptr, true, 0, -1},        // no samples
      {0, "0", "0", true, 0, -1},
      {4000, "3000", "1000", false, 1000, 3000},  // an end below the start
      {4000, "9000", nullptr, false, 4000, -1},   // a start past the data
      {4000, "-5", nullptr, false, 4000, -1},
      {4000, "9000", "2000", false, 2000, 2000},  // a start past the data, met at the end
      {4000, "0", "-1", false, 0, 0},             // an end below 0
      {4000, "10", "-3000", false, 0, 0},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(c.start ? c.start : "-") + " " + (c.end ? c.end : "-");
    ogg::tags_t tags;
    if (c.start) tags.push_back({"start", c.start});
    if (c.end) tags.push_back({"end", c.end});
    const auto file = Ogg(c.frames, 2, tags);
    const auto ref = Decode(file);
    cSoundLoader loader;
    Open(loader, file);
    std::vector<std::int16_t> got(2 * 50000, 7);
    EXPECT_EQ(loader.Read(got.data(), static_cast<std::uint32_t>(got.size() * 2), true), c.result) << name;
    const std::size_t played = 2 * c.played;
    EXPECT_TRUE(std::equal(ref.begin(), ref.begin() + static_cast<std::ptrdiff_t>(played), got.begin())) << name;
    EXPECT_TRUE(std::all_of(got.begin() + static_cast<std::ptrdiff_t>(played), got.end(), [](auto s) { return s == 0; }))
        << name;
    for (int again = 0; again < 3; ++again) {
      std::vector<std::int16_t> later(2000, 7);
      EXPECT_EQ(loader.Read(later.data(), 4000, true), c.result) << name << ", read " << again + 2;
      EXPECT_TRUE(std::all_of(later.begin(), later.end(), [](auto s) { return s == 0; })) << name;
    }
    std::vector<std::int16_t> once(2000, 7);
    EXPECT_TRUE(loader.Read(once.data(), 4000, false)) << name;
    std::vector<std::int16_t> want(2000, 0);
    if (c.onceFrom >= 0) std::copy_n(ref.begin() + 2 * c.onceFrom, 2000, want.begin());
    EXPECT_TRUE(once == want) << name << ": a read without loop";
  }
}

// Short loops (one frame, the data's last frame, 300 frames) are decoded
// once and repeated from memory: a second of them costs the decoder a seek or
// two instead of one per pass, and gives the same samples as the decoder.
// A read without loop then goes on where the decoder would stand.
TEST(SoundLoader, ShortLoopsRepeatFromMemory) {
  const loop_case_t cases[] = {
      {6000, 2, "2500", "2501", 2500, 2501},
      {6000, 1, "5999", nullptr, 5999, 0},
      {6000, 2, "100", "400", 100, 400},
      {6000, 2, "100", "9000", 100, 0},  // an end past the data: to the end of the data
  };
  for (const auto& c : cases) {
    cSoundLoader loader;
    const std::size_t count = 44100u * c.channels;  // a second
    const auto ref = ExpectLoopsLikeTheDecode(loader, c, count);
    EXPECT_LE(loader.GetSeekCount(), 2u) << Name(c);

    // The decoder stands after the last frame delivered (at the loop end when
    // that closed a pass); a read without loop goes on from there to the end.
    const std::size_t end = c.loopEnd ? c.loopEnd : static_cast<std::size_t>(c.frames);
    const std::size_t at = c.loopStart + (count / c.channels - end - 1) % (end - c.loopStart) + 1;
    std::vector<std::int16_t> once(ref.size() + 10, 7);
    EXPECT_TRUE(loader.Read(once.data(), static_cast<std::uint32_t>(once.size() * 2), false));
    std::vector<std::int16_t> tail(ref.begin() + static_cast<std::ptrdiff_t>(at * c.channels), ref.end());
    tail.resize(once.size(), 0);
    EXPECT_TRUE(once == tail) << Name(c) << ": a read without loop from frame " << at;
  }
}

TEST(SoundLoader, BadDataIsRefusedAndNothingStaysOpen) {
  auto file = Ogg(3000, 2);
  const std::vector<std::vector<unsigned char>> bad = {
      {},
      std::vector<unsigned char>(100, 'x'),
      std::vector<unsigned char>(file.begin(), file.begin() + 60),  // cut inside the headers
  };
  for (const auto& bytes : bad) {
    cSoundLoader loader;
    Open(loader, file);
    try {
      Open(loader, bytes);
      ADD_FAILURE() << "opened " << bytes.size() << " bytes";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "cSoundLoader::impl::Open:92");
    }
    EXPECT_EQ(loader.GetSize(), 0u);
    EXPECT_EQ(loader.GetChannels(), 0);
    std::int16_t pcm[4] = {1, 2, 3, 4};
    EXPECT_FALSE(loader.Read(pcm, sizeof pcm, true));
    EXPECT_EQ(pcm[0] | pcm[1] | pcm[2] | pcm[3], 0);
    EXPECT_TRUE(loader.Read(nullptr, 8, true));
    EXPECT_TRUE(loader.Read(pcm, 0, false));
  }
}

}  // namespace
