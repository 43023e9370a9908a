// Every kernel set against the scalar reference: all (destination, source)
// byte pairs per mode and opacity, every depth pair and every fill depth.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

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

// For each grey level, up to 256 colours (B, G, R) of that grey, spread over
// the colour cube; levels with fewer colours (0, 255) list all they have.
const std::vector<std::array<std::uint8_t, 3>>& ColoursOfGrey(int grey) {
  static const auto table = [] {
    std::array<std::vector<std::array<std::uint8_t, 3>>, 256> t;
    for (std::uint32_t k = 0; k < (1u << 24); ++k) {
      const std::uint32_t c = (k * 0x9E3779u) & 0xFFFFFFu;  // odd factor: every colour once
      const int b = c & 0xFF, g = (c >> 8) & 0xFF, r = c >> 16;
      auto& list = t[static_cast<std::size_t>(blendref::Grey(b, g, r))];
      if (list.size() < 256)
        list.push_back({static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)});
    }
    return t;
  }();
  return table[static_cast<std::size_t>(grey)];
}

// Colour channel k (0 B, 1 G, 2 R) of a value pair: the destination takes a
// value of x alone, the source one that runs through every value along y for
// each x, so every channel meets all 256 x 256 (d, s) pairs. Towards a grey
// destination the source's grey is y instead.
int DstChannel(int k, int x) { return k == 0 ? x : k == 1 ? 255 - x : x ^ 0x5A; }
int SrcChannel(int k, int x, int y, bool greyDst) {
  if (greyDst) {
    const auto& colours = ColoursOfGrey(y);
    return colours[static_cast<std::size_t>(x) % colours.size()][static_cast<std::size_t>(k)];
  }
  return k == 0 ? y : k == 1 ? (x + y) & 0xFF : x ^ y ^ 0xA5;
}

// Source alpha: wholly opaque; runs of 16 pixels wholly transparent, wholly
// opaque or varying (the kernels' whole-chunk shortcuts); runs of 4 or 8
// (shortcuts for parts of a chunk, next to parts that differ); or varying so
// that (destination alpha, source alpha) meets every pair too.
enum class SrcAlpha { Opaque, Runs, ShortRuns, EveryPair };

int DstAlpha(int x, int y) { return (x * 7 + y * 3) & 0xFF; }
int SourceAlpha(SrcAlpha kind, int x, int y) {
  switch (kind) {
    case SrcAlpha::Opaque: return 255;
    case SrcAlpha::Runs: {
      const int run = (x / 16 + y) % 3;
      return run == 0 ? 0 : run == 1 ? 255 : (x + y * 5 + 1) & 0xFF;
    }
    case SrcAlpha::ShortRuns: {
      const int run = (x / (y % 2 == 0 ? 4 : 8) + y / 2) % 3;
      return run == 0 ? 0 : run == 1 ? 255 : (x + y * 5 + 1) & 0xFF;
    }
    case SrcAlpha::EveryPair: break;
  }
  return (x + y * 2 + 1) & 0xFF;  // with DstAlpha a bijection of (x, y): 7 * 2 - 3 * 1 is odd
}

// 256 x 256 images, d and s as above, so each call meets every (d, s) pair
// on every channel; one case per mode and (destination, source) depth.
class EveryPair : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(EveryPair, MatchesReferenceAtEveryOpacity) {
  const auto [mode, dd, sd] = GetParam();
  const bool greyDst = dd <= 2, srcHasAlpha = sd == 2 || sd == 4;
  const Image dst0 = MakeImage(dd, 256, 256, [&](int x, int y, int c) {
    if (dd == 2 || dd == 4) {
      if (c == 0) return DstAlpha(x, y);
      --c;
    }
    return greyDst ? x : DstChannel(c, x);
  });
  Image dst(dd, 256, 256);
  std::vector<SrcAlpha> alphas{SrcAlpha::Opaque};
  if (srcHasAlpha) alphas = {SrcAlpha::Opaque, SrcAlpha::Runs, SrcAlpha::ShortRuns, SrcAlpha::EveryPair};
  for (SrcAlpha alpha : alphas) {
    const Image src = MakeImage(sd, 256, 256, [&](int x, int y, int c) {
      if (srcHasAlpha) {
        if (c == 0) return SourceAlpha(alpha, x, y);
        --c;
      }
      return sd <= 2 ? y : SrcChannel(c, x, y, greyDst);
    });
    for (int opacity : kOpacities) {
      const Bytes expected = ReferenceBlt(dst0, src, 0, 0, 256, 256, 0, 0, mode, opacity);
      for (const KernelSet* set : UsableKernels()) {
        std::memcpy(dst.Data(), dst0.Data(), static_cast<std::size_t>(dst0.Size()));
        RunBlt(*set, dst, src, 0, 0, 256, 256, 0, 0, mode, opacity);
        const long bad = FirstDifference(dst, expected);
        EXPECT_EQ(bad, -1) << Where(*set, dd, sd, mode, opacity, bad) << " source alpha "
                           << static_cast<int>(alpha);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryPair,
                         ::testing::Combine(::testing::Range(0, 17), ::testing::Range(1, 5), ::testing::Range(1, 5)),
                         [](const auto& info) {
                           return "Mode" + std::to_string(std::get<0>(info.param)) + "_Dst" +
                                  std::to_string(std::get<1>(info.param)) + "_Src" +
                                  std::to_string(std::get<2>(info.param));
                         });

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

// ABGR onto ABGR weighted by source alpha, on blocks of every width 1..19 at
// every start pixel 0..7 (the whole-block walk starts where the destination
// meets a 32-byte boundary; the pixels before it and after the last whole
// block take their own steps): the block matches the reference and every
// byte around it keeps its value. Source alpha runs of 3 pixels (0, 255,
// varying) give blocks of every kind.
TEST(AbgrBlocks, EveryWidthAndStartMatchesReference) {
  const Image dst0 = MakeImage(4, 40, 4, [](int x, int y, int c) { return Noise(x, y, c, 11); });
  const Image src = MakeImage(4, 40, 4, [](int x, int y, int c) {
    const int run = (x / 3 + y) % 3;
    return c > 0 ? Noise(x, y, c, 12) : run == 0 ? 0 : run == 1 ? 255 : Noise(x, y, c, 13);
  });
  for (int mode : {1, 2, 4, 8})
    for (int opacity : {255, 128})
      for (int start = 0; start < 8; ++start)
        for (int width = 1; width < 20; ++width) {
          const Bytes expected = ReferenceBlt(dst0, src, start, 1, width, 2, 1, 0, mode, opacity);
          for (const KernelSet* set : UsableKernels()) {
            Image dst(4, 40, 4);
            std::memcpy(dst.Data(), dst0.Data(), static_cast<std::size_t>(dst0.Size()));
            RunBlt(*set, dst, src, start, 1, width, 2, 1, 0, mode, opacity);
            const long bad = FirstDifference(PixelsOf(dst), expected);
            EXPECT_EQ(bad, -1) << Where(*set, 4, 4, mode, opacity, bad) << " start " << start << " width " << width;
          }
        }
}

// Fills of every depth and mode: every destination value on every channel
// under a few fixed colours and under 256 colours whose channels (or, towards
// grey, whose grey) run through every value, so each (d, colour) pair meets.
class EveryFill : public ::testing::TestWithParam<int> {};

TEST_P(EveryFill, MatchesReferenceAndSurroundingsStay) {
  const int dd = GetParam();
  std::vector<std::uint32_t> colours = {0x000000, 0xFFFFFF, 0x80FF10, 0x123456, 0xFF8F776E};
  for (std::uint32_t i = 0; i < 256; ++i) {
    if (dd <= 2) {
      const auto& list = ColoursOfGrey(static_cast<int>(i));
      const auto& bgr = list[(i * 37) % list.size()];
      colours.push_back(std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0]);
    } else {
      colours.push_back((i ^ 0x5A) << 16 | (255 - i) << 8 | i);
    }
  }
  const Image dst0 = MakeImage(dd, 260, 3, [&](int x, int y, int c) {
    return (dd == 2 || dd == 4) && c == 0 ? 255 - x : x + c * 7;
  });
  Image dst(dd, 260, 3);
  for (int mode = 0; mode < 17; ++mode)
    for (int opacity : kOpacities)
      for (std::uint32_t colour : colours) {
        const Bytes expected = ReferenceFill(dst0, colour, 1, 1, 257, 1, mode, opacity);
        for (const KernelSet* set : UsableKernels()) {
          std::memcpy(dst.Data(), dst0.Data(), static_cast<std::size_t>(dst0.Size()));
          RunFill(*set, dst, colour, 1, 1, 257, 1, mode, opacity);
          const long bad = FirstDifference(dst, expected);
          EXPECT_EQ(bad, -1) << "fill colour " << colour << " " << Where(*set, dd, 0, mode, opacity, bad);
        }
      }
}

INSTANTIATE_TEST_SUITE_P(Depths, EveryFill, ::testing::Range(1, 5),
                         [](const auto& info) { return "Dst" + std::to_string(info.param); });

}  // namespace
