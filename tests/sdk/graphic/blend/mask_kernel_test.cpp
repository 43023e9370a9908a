// Mask paint kernels of every instruction set against a scalar statement of
// the rules: every destination byte x coverage at the opacities that select
// each weighting, every mask depth, clipped rows with gaps, the selection
// steps, and the ABGR passes when the mask lies in the destination.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BlendReference.h"
#include "graphic/blend/MaskDispatch.h"
#include "graphic/blend/MaskParam.h"

namespace {

using sdk::graphic::mask_param_t;
using sdk::graphic::blend::MaskKernelSet;
using Bytes = std::vector<std::uint8_t>;

// ---- scalar reference ----

int Coverage(const std::uint8_t* m, int depth) {
  switch (depth) {
    case 1: return m[0];
    case 2: return m[1];
    case 3: return blendref::Grey(m[0], m[1], m[2]);
    default: return blendref::Grey(m[1], m[2], m[3]);
  }
}

// Weights of the passes a paint runs, in order: w = -1 stands for the
// coverage itself, otherwise the opacity byte that scales it.
std::vector<int> Passes(int dstDepth, int mode, int opacity) {
  if (opacity < 1 || mode < 0 || mode > 16) return {};
  if (dstDepth != 4) return {mode == 0 || opacity >= 255 ? -1 : opacity & 0xFF};
  std::vector<int> passes;
  if (mode == 0) passes.push_back(-1);
  if (opacity >= 255) passes.push_back(-1);
  passes.push_back(opacity & 0xFF);
  return passes;
}

// One pass over one pixel. color is the packed colour (grey, B, G, R).
void PaintPixel(std::uint8_t* d, int dd, const std::uint8_t* m, int md, std::uint32_t color, int mode, int pass) {
  const int grey = color & 0xFF;
  const int bgr[3] = {int(color >> 8 & 0xFF), int(color >> 16 & 0xFF), int(color >> 24)};
  if (mode == 0 && (dd == 1 || dd == 3)) {  // the colour, mask unread
    if (dd == 1) d[0] = static_cast<std::uint8_t>(grey);
    for (int c = 0; dd == 3 && c < 3; ++c) d[c] = static_cast<std::uint8_t>(bgr[c]);
    return;
  }
  const int cov = Coverage(m, md);
  const int w = pass < 0 ? cov : blendref::Div255(cov * pass);
  auto ch = [&](int v, int s) { return static_cast<std::uint8_t>(blendref::Channel(mode, v, s, true, w)); };
  switch (dd) {
    case 1: d[0] = ch(d[0], grey); break;
    case 2: d[1] = ch(d[1], grey); break;
    case 3: for (int c = 0; c < 3; ++c) d[c] = ch(d[c], bgr[c]); break;
    default: for (int c = 0; c < 3; ++c) d[c + 1] = ch(d[c + 1], bgr[c]); break;
  }
  if (dd == 2 || dd == 4) d[0] = static_cast<std::uint8_t>(blendref::WeightedAlpha(d[0], w));
}

// The whole paint described by a block: pass after pass over the rectangle,
// each reading the mask as it is at that moment.
void PaintReference(const mask_param_t& p) {
  if (p.dstDepth < 1 || p.dstDepth > 4 || p.maskDepth < 1 || p.maskDepth > 4) return;
  for (int pass : Passes(p.dstDepth, static_cast<std::int8_t>(p.mode), p.opacity))
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        PaintPixel(p.dst + y * p.dstStride + x * p.dstDepth, p.dstDepth, p.mask + y * p.maskStride + x * p.maskDepth,
                   p.maskDepth, p.color, static_cast<std::int8_t>(p.mode), pass);
}

// Packed colours (grey, B, G, R): channel values at both ends, at the
// HardLight threshold 127/128 and in between.
constexpr std::uint32_t kColours[] = {
    0x4DFF00ACu,  // R 77, G 255, B 0, grey 172
    0xFF01805Bu,  // R 255, G 1, B 128, grey 91
    0x7F7F7F7Fu,  // grey 127
};

std::string Describe(const MaskKernelSet& set, const mask_param_t& p) {
  return std::string(set.name) + " dst " + std::to_string(p.dstDepth) + " mask " + std::to_string(p.maskDepth) +
         " mode " + std::to_string(p.mode) + " opacity " + std::to_string(p.opacity);
}

// First differing byte of two buffers, as a message ("" when equal).
std::string Diff(const Bytes& got, const Bytes& want, int pixelBytes) {
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i])
      return "pixel " + std::to_string(i / pixelBytes) + " byte " + std::to_string(i % pixelBytes) + ": got " +
             std::to_string(got[i]) + ", want " + std::to_string(want[i]);
  return "";
}

// Every destination byte value under every coverage: a 256 x 256 rectangle
// whose pixel (x, y) has byte c = x + 85 c (mod 256) under coverage x + y, at
// opacity 255 (Coverage; on ABGR the double pass) and 100 (CoverageOpacity).
TEST(MaskKernelTest, EveryByteUnderEveryCoverageMatchesReference) {
  const auto sets = sdk::graphic::blend::UsableMaskKernels();
  constexpr int N = 256;
  Bytes mask(N * N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) mask[y * N + x] = static_cast<std::uint8_t>(x + y);
  for (int dd = 1; dd <= 4; ++dd) {
    Bytes start(N * N * dd);
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x)
        for (int c = 0; c < dd; ++c) start[(y * N + x) * dd + c] = static_cast<std::uint8_t>(x + 85 * c);
    for (int mode = 0; mode <= 16; ++mode) {
      for (int opacity : {255, 100}) {
        Bytes want = start;
        mask_param_t p{kColours[(mode + dd + opacity) % 3], want.data(), mask.data(), dd, 1, N * dd, N, N, N,
                       static_cast<std::uint8_t>(mode), opacity};
        PaintReference(p);
        for (const MaskKernelSet* set : sets) {
          Bytes got = start;
          p.dst = got.data();
          sdk::graphic::blend::BlendMaskFillSelectDst(*set, &p);
          const std::string diff = Diff(got, want, dd);
          ASSERT_EQ(diff, "") << Describe(*set, p);
        }
      }
    }
  }
}

// Every depth pair, mode and weighting on a 37 x 5 rectangle inside larger
// images: both strides exceed the rectangle's rows, the width is no multiple
// of 16, and nothing outside the rectangle may change.
TEST(MaskKernelTest, ClippedRectanglesOfEveryDepthPairMatchReference) {
  const auto sets = sdk::graphic::blend::UsableMaskKernels();
  constexpr int W = 37, H = 5, DW = 45, DH = 7, MW = 41, MH = 6;
  std::uint32_t seed = 12345;
  auto next = [&] { return static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
  for (int dd = 1; dd <= 4; ++dd) {
    for (int md = 1; md <= 4; ++md) {
      Bytes start(DW * DH * dd), mask(MW * MH * md);
      for (auto& b : start) b = next();
      for (auto& b : mask) b = next();
      // Rows of full and of empty coverage, then runs of 12 empty, 12 full
      // and 12 mixed pixels: the kernels skip or fill such runs whole.
      for (int y = 1; y <= 3; ++y)
        for (int x = 0; x < MW; ++x) {
          const int kind = y == 1 ? 1 : y == 2 ? 0 : (x / 12) % 3;
          if (kind < 2) std::memset(&mask[(y * MW + x) * md], kind ? 0xFF : 0, md);
        }
      for (int mode = 0; mode <= 16; ++mode) {
        for (int opacity : {1, 77, 254, 255, 256, 1000}) {
          Bytes want = start;
          mask_param_t p{kColours[(mode + opacity) % 3], want.data() + (1 * DW + 3) * dd, mask.data() + (1 * MW + 2) * md,
                         dd, md, DW * dd, MW * md, W, H, static_cast<std::uint8_t>(mode), opacity};
          PaintReference(p);
          for (const MaskKernelSet* set : sets) {
            Bytes got = start;
            p.dst = got.data() + (1 * DW + 3) * dd;
            sdk::graphic::blend::BlendMaskFillSelectDst(*set, &p);
            ASSERT_EQ(Diff(got, want, dd), "") << Describe(*set, p);
          }
        }
      }
    }
  }
}

TEST(MaskKernelTest, OutOfRangeSelectionsDrawNothing) {
  const auto sets = sdk::graphic::blend::UsableMaskKernels();
  Bytes dst(64 * 4, 90), mask(64 * 4, 200);
  struct case_t {
    const char* what;
    int dstDepth, maskDepth, mode, opacity;
  };
  const case_t cases[] = {
      {"dst depth 0", 0, 1, 1, 255},    {"dst depth 5", 5, 1, 1, 255},   {"mask depth 0", 3, 0, 1, 255},
      {"mask depth 5", 4, 5, 0, 255},   {"mode 17", 3, 1, 17, 255},      {"mode 127", 4, 1, 127, 255},
      {"mode 128", 1, 1, 128, 255},     {"mode 255", 2, 1, 255, 255},    {"opacity 0", 3, 1, 0, 0},
      {"opacity -5, Copy", 1, 1, 0, -5}, {"opacity -5, ABGR", 4, 1, 1, -5},
  };
  for (const MaskKernelSet* set : sets) {
    for (const auto& c : cases) {
      Bytes got = dst;
      const mask_param_t p{0xFFFFFFFFu, got.data(), mask.data(), c.dstDepth, c.maskDepth, 64, 64, 16, 1,
                           static_cast<std::uint8_t>(c.mode), c.opacity};
      sdk::graphic::blend::BlendMaskFillSelectDst(*set, &p);
      EXPECT_EQ(got, dst) << set->name << ": " << c.what;
    }
  }
}

// On ABGR the passes run one after the other over the whole rectangle, so
// when the mask is the destination itself the second pass reads the result
// of the first.
TEST(MaskKernelTest, AbgrPassesReadTheirOwnResultWhenMaskIsDst) {
  const auto sets = sdk::graphic::blend::UsableMaskKernels();
  constexpr int W = 40, H = 3;
  Bytes start(W * H * 4);
  for (int i = 0; i < W * H; ++i) {
    const std::uint8_t v = static_cast<std::uint8_t>(i * 6);
    start[i * 4] = 0;
    std::memset(&start[i * 4 + 1], v, 3);  // grey pixel: coverage v
  }
  for (int mode : {0, 1, 6}) {
    for (int opacity : {128, 255, 300}) {
      Bytes want = start;
      mask_param_t p{0xFFFFFFFFu, want.data(), want.data(), 4, 4, W * 4, W * 4, W, H, static_cast<std::uint8_t>(mode),
                     opacity};
      PaintReference(p);
      for (const MaskKernelSet* set : sets) {
        Bytes got = start;
        p.dst = got.data();
        p.mask = got.data();
        sdk::graphic::blend::BlendMaskFillSelectDst(*set, &p);
        ASSERT_EQ(Diff(got, want, 4), "") << Describe(*set, p);
      }
    }
  }
}

}  // namespace
