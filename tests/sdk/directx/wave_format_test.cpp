/*
 * Table-driven checks of MakeWaveFormat, which fills a PCM format from channels, bits and rate,
 * and of VolumeToDecibel, which maps a volume against its maximum to a value from -10000 to 0.
 */
#include <gtest/gtest.h>

#include "directx/WaveFormat.h"

namespace {

using sdk::directx::MakeWaveFormat;
using sdk::directx::VolumeToDecibel;
using sdk::directx::WaveFormat;

TEST(WaveFormatTest, MakeWaveFormatFillsPcm) {
  struct Case {
    std::uint16_t channels, bits, rate;
    std::uint16_t blockAlign;
    std::uint32_t bytesPerSecond;
  };
  // blockAlign is channels * bits / 8 and bytesPerSecond is rate * blockAlign: for the first row,
  // 2 * 16 / 8 = 4 and 44100 * 4 = 176400.
  const Case cases[] = {
      {2, 16, 44100, 4, 176400},
      {1, 8, 22050, 1, 22050},
      {1, 16, 48000, 2, 96000},
      {2, 16, 65535, 4, 262140},  // the highest rate a 16-bit field holds
  };
  for (const Case& c : cases) {
    WaveFormat f;
    f.extraSize = 99;  // stale content is overwritten
    MakeWaveFormat(f, c.channels, c.bits, c.rate);
    EXPECT_EQ(f.formatTag, sdk::directx::kWaveFormatPcm);
    EXPECT_EQ(f.channels, c.channels);
    EXPECT_EQ(f.samplesPerSec, c.rate);
    EXPECT_EQ(f.bitsPerSample, c.bits);
    EXPECT_EQ(f.blockAlign, c.blockAlign) << c.rate;
    EXPECT_EQ(f.avgBytesPerSec, c.bytesPerSecond) << c.rate;
    EXPECT_EQ(f.extraSize, 0);
  }
}

TEST(WaveFormatTest, VolumeToDecibelTable) {
  struct Case {
    std::int32_t volume, maximum, expected;
  };
  // Halving the ratio lowers the result by 602. A volume at or above the maximum, or a zero
  // maximum, gives 0. A non-positive volume or a very small ratio stops at -10000.
  const Case cases[] = {
      {10000, 10000, 0},   {5000, 10000, -602},  {2500, 10000, -1204},
      {9999, 10000, 0},    {20000, 10000, 0},    {1, 1000000, -10000},
      {0, 10000, -10000},  {-5, 10000, -10000},  {50, 0, 0},
      {0, 0, 0},           {1, 100, -4000},      {INT32_MAX, 1, 0},
      {1, INT32_MAX, -10000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VolumeToDecibel(c.volume, c.maximum), c.expected)
        << c.volume << " / " << c.maximum;
  }
}

}  // namespace
