// Every kernel set against the scalar reference: all (destination, source)
// byte pairs per mode and opacity, every depth pair and every fill depth.

#include <gtest/gtest.h>

#include <string>

#include "BlendTestUtil.h"

using namespace blendtest;
using sdk::graphic::blend::KernelSet;
using sdk::graphic::blend::UsableKernels;

namespace {

constexpr int kOpacities[] = {1, 2, 127, 128, 254, 255, 300};

std::string Where(const KernelSet& set, int dd, int sd, int mode, int opacity, long byte) {
  return std::string(set.name) + " dst depth " + std::to_string(dd) + " src depth " + std::to_string(sd) +
         " mode " + std::to_string(mode) + " opacity " + std::to_string(opacity) + " first bad byte " +
         std::to_string(byte);
}

// 256 x 256 images: channel 0..2 of the colour carry d = x, s = y (and
// mirrored pairs), so each call meets every (d, s) pair.
struct PairCase {
  int dstDepth;
  int srcDepth;
  int srcAlpha;  // -1: runs of 0, of 255 and of varying alpha
};

class EveryPair : public ::testing::TestWithParam<int> {};

TEST_P(EveryPair, MatchesReferenceAtEveryOpacity) {
  const int mode = GetParam();
  const PairCase cases[] = {{4, 3, 0}, {4, 4, 255}, {4, 4, -1}, {3, 4, -1}};
  for (const PairCase& pc : cases) {
    const Image dst0 = MakeImage(pc.dstDepth, 256, 256, [&](int x, int y, int c) {
      if (pc.dstDepth == 4 && c == 0) return (x * 7 + y * 3) & 0xFF;  // destination alpha
      const int k = pc.dstDepth == 4 ? c - 1 : c;
      return k == 0 ? x : k == 1 ? y : 255 - x;
    });
    const Image src = MakeImage(pc.srcDepth, 256, 256, [&](int x, int y, int c) {
      if (pc.srcDepth == 4 && c == 0) {
        if (pc.srcAlpha >= 0) return pc.srcAlpha;
        // Runs of 16 pixels wholly transparent, wholly opaque or varying.
        const int run = (x / 16 + y) % 3;
        return run == 0 ? 0 : run == 1 ? 255 : (x + y * 5 + 1) & 0xFF;
      }
      const int k = pc.srcDepth == 4 ? c - 1 : c;
      return k == 0 ? y : k == 1 ? x : (x ^ y);
    });
    Image dst(pc.dstDepth, 256, 256);
    for (int opacity : kOpacities) {
      const Bytes expected = ReferenceBlt(dst0, src, 0, 0, 256, 256, 0, 0, mode, opacity);
      for (const KernelSet* set : UsableKernels()) {
        std::memcpy(dst.Data(), dst0.Data(), static_cast<std::size_t>(dst0.Size()));
        RunBlt(*set, dst, src, 0, 0, 256, 256, 0, 0, mode, opacity);
        const long bad = FirstDifference(dst, expected);
        EXPECT_EQ(bad, -1) << Where(*set, pc.dstDepth, pc.srcDepth, mode, opacity, bad);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryPair, ::testing::Range(0, 17));

// Every destination and source depth, every mode, on a block narrower and
// shorter than both images (partial last chunk, row gaps): the block matches
// the reference and every byte around it keeps its value.
TEST(EveryDepthPair, BlockMatchesReferenceAndSurroundingsStay) {
  for (int dd = 1; dd <= 4; ++dd)
    for (int sd = 1; sd <= 4; ++sd) {
      const Image dst0 = MakeImage(dd, 41, 5, [&](int x, int y, int c) { return Noise(x, y, c, dd * 10 + sd); });
      const Image src = MakeImage(sd, 40, 4, [&](int x, int y, int c) { return Noise(x, y, c, 99 + sd); });
      for (int mode = 0; mode < 17; ++mode)
        for (int opacity : {1, 100, 255, 300}) {
          const Bytes expected = ReferenceBlt(dst0, src, 2, 1, 37, 3, 1, 1, mode, opacity);
          for (const KernelSet* set : UsableKernels()) {
            Image dst(dd, 41, 5);
            std::memcpy(dst.Data(), dst0.Data(), static_cast<std::size_t>(dst0.Size()));
            RunBlt(*set, dst, src, 2, 1, 37, 3, 1, 1, mode, opacity);
            const long bad = FirstDifference(PixelsOf(dst), expected);
            EXPECT_EQ(bad, -1) << Where(*set, dd, sd, mode, opacity, bad);
          }
        }
    }
}

// Fills of every depth and mode: every destination value under a few colours.
TEST(EveryFill, MatchesReferenceAndSurroundingsStay) {
  const std::uint32_t colours[] = {0x000000, 0xFFFFFF, 0x80FF10, 0x123456, 0xFF8F776E};
  for (int dd = 1; dd <= 4; ++dd) {
    const Image dst0 = MakeImage(dd, 260, 3, [&](int x, int y, int c) {
      return (dd == 2 || dd == 4) && c == 0 ? 255 - x : x + c * 7;
    });
    for (int mode = 0; mode < 17; ++mode)
      for (int opacity : kOpacities)
        for (std::uint32_t colour : colours) {
          const Bytes expected = ReferenceFill(dst0, colour, 1, 1, 257, 1, mode, opacity);
          for (const KernelSet* set : UsableKernels()) {
            Image dst(dd, 260, 3);
            std::memcpy(dst.Data(), dst0.Data(), static_cast<std::size_t>(dst0.Size()));
            RunFill(*set, dst, colour, 1, 1, 257, 1, mode, opacity);
            const long bad = FirstDifference(PixelsOf(dst), expected);
            EXPECT_EQ(bad, -1) << "fill colour " << colour << " " << Where(*set, dd, 0, mode, opacity, bad);
          }
        }
  }
}

}  // namespace
