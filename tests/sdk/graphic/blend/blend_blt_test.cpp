// BlendBlt: documented pixel results, kernel selection and clipping.

#include <gtest/gtest.h>

#include <climits>

#include "BlendTestUtil.h"
#include "graphic/blend/Blend.h"

using namespace blendtest;
using sdk::graphic::BlendBlt;
using sdk::graphic::BlendMode;

namespace {

// One 1x1 blit: dst and src are the bytes of one pixel of the given depth, and expected is dst's
// bytes afterwards. Mode is the numeric BlendMode value; the other tests pair Multiply with 4,
// Screen with 6 and Darken with 10.
struct PixelCase {
  const char* what;
  int dstDepth;
  Bytes dst;
  int srcDepth;
  Bytes src;
  int mode;
  int opacity;
  Bytes expected;
};

// One pixel blitted with the full form; values in memory byte order.
TEST(BlendBlt, DocumentedPixels) {
  // Depths 2 and 4 keep alpha in byte 0, then grey or B, G, R. So {128, 255} over {0, 0} is alpha
  // 128 and white, giving {128, 128}. Gray Normal at 128 takes 255 towards 0 by 128 steps, giving
  // 127.
  const PixelCase cases[] = {
      {"AlphaGray over transparent black", 2, {0, 0}, 2, {128, 255}, 1, 255, {128, 128}},
      {"Multiply onto AlphaGray", 2, {10, 100}, 2, {255, 200}, 4, 255, {255, 78}},
      {"AlphaGray Normal at 100", 2, {255, 0}, 2, {255, 255}, 1, 100, {255, 100}},
      {"opacity 300 acts as 255", 2, {50, 60}, 2, {99, 200}, 1, 300, {129, 114}},
      {"Copy ignores opacity", 2, {7, 7}, 1, {200}, 0, 100, {255, 200}},
      {"Copy of BGR onto AlphaGray takes its grey", 2, {0, 0}, 3, {10, 20, 30}, 0, 255, {255, 21}},
      {"Copy of ABGR onto AlphaGray", 2, {0, 0}, 4, {128, 0, 0, 255}, 0, 255, {128, 75}},
      {"Copy of AlphaGray keeps both bytes", 2, {1, 2}, 2, {12, 240}, 0, 100, {12, 240}},
      {"Gray from AlphaGray Copy writes grey, not alpha", 1, {9}, 2, {0, 77}, 0, 255, {77}},
      {"Gray from red BGR", 1, {9}, 3, {0, 0, 255}, 0, 255, {75}},
      {"Gray Add scales the source by its alpha", 1, {100}, 2, {128, 200}, 2, 255, {200}},
      {"Gray Normal at 128", 1, {255}, 1, {0}, 1, 128, {127}},
      {"ABGR Copy from BGR at 100", 4, {0, 200, 150, 100}, 3, {10, 20, 30}, 0, 100, {255, 10, 20, 30}},
      {"ABGR Normal at 128 from Gray", 4, {0, 100, 100, 100}, 1, {50}, 1, 128, {128, 74, 74, 74}},
      {"ABGR Normal at 1 from BGR", 4, {0, 100, 99, 255}, 3, {99, 100, 0}, 1, 1, {1, 99, 99, 254}},
      {"ABGR from AlphaGray at 255", 4, {0, 10, 20, 30}, 2, {200, 90}, 1, 255, {200, 72, 74, 77}},
      {"ABGR from AlphaGray at 128", 4, {0, 10, 20, 30}, 2, {200, 90}, 1, 128, {100, 41, 47, 53}},
      {"ABGR Copy from AlphaGray", 4, {1, 2, 3, 4}, 2, {200, 90}, 0, 100, {200, 90, 90, 90}},
      {"ABGR Copy of alpha 0", 4, {9, 9, 9, 9}, 4, {0, 1, 2, 3}, 0, 255, {0, 1, 2, 3}},
      {"ABGR at opacity 1 moves opaque pixels one step", 4, {0, 100, 200, 0}, 4, {255, 99, 0, 255}, 1, 1,
       {1, 99, 199, 1}},
      {"ABGR at opacity 1 ignores alpha 254", 4, {0, 100, 200, 0}, 4, {254, 99, 0, 255}, 1, 1, {0, 100, 200, 0}},
      {"ABGR at opacity 254", 4, {0, 0, 0, 0}, 4, {255, 255, 255, 255}, 1, 254, {254, 254, 254, 254}},
      {"ABGR Multiply keeps channels apart", 4, {40, 100, 200, 255}, 4, {255, 128, 128, 128}, 4, 255,
       {255, 50, 100, 128}},
      {"alpha 0 leaves every byte", 4, {3, 4, 5, 6}, 4, {0, 255, 255, 255}, 7, 255, {3, 4, 5, 6}},
      {"BGR from AlphaGray, alpha 255 exact", 3, {0, 0, 0}, 2, {255, 200}, 1, 255, {200, 200, 200}},
      {"BGR Copy ignores source alpha", 3, {1, 2, 3}, 4, {0, 10, 20, 30}, 0, 255, {10, 20, 30}},
      {"BGR Multiply", 3, {100, 255, 0}, 3, {255, 100, 0}, 4, 255, {100, 100, 0}},
      {"fast alpha path: 255 over 0 gives 254", 3, {0, 255, 100}, 4, {255, 255, 0, 200}, 1, 255, {254, 0, 199}},
      {"fast alpha path at 128", 3, {100, 100, 100}, 4, {128, 200, 200, 200}, 1, 255, {150, 150, 150}},
      {"below 255 the exact kernel runs", 3, {0, 0, 0}, 4, {255, 255, 255, 255}, 1, 254, {254, 254, 254}},
  };
  // Each case uses the full form on the block at the origin, so no default or clipping step takes
  // part.
  for (const PixelCase& c : cases) {
    Image dst = MakePixels(c.dstDepth, c.dst);
    const Image src = MakePixels(c.srcDepth, c.src);
    BlendBlt(dst, src, 0, 0, 1, 1, 0, 0, static_cast<std::uint8_t>(c.mode), c.opacity);
    EXPECT_EQ(PixelsOf(dst), c.expected) << c.what;
  }
}

// Selection: what draws nothing, what draws as full strength, Copy's opacity.
TEST(BlendBlt, SelectionRules) {
  // All 16 (destination, source) depth pairs from 1 to 4.
  for (int dd = 1; dd <= 4; ++dd)
    for (int sd = 1; sd <= 4; ++sd) {
      // Seeds differ between source and destination so that the two images hold different noise.
      const Image src = MakeImage(sd, 20, 2, [&](int x, int y, int c) { return Noise(x, y, c, sd); });
      const Image dst0 = MakeImage(dd, 20, 2, [&](int x, int y, int c) { return Noise(x, y, c, 50 + dd); });
      // Each call starts from a fresh copy of dst0, so two calls can be compared with each other
      // and with the untouched image.
      auto run = [&](int mode, int opacity) {
        Image dst(dd, 20, 2);
        std::memcpy(dst.Data(), dst0.Data(), static_cast<std::size_t>(dst0.Size()));
        BlendBlt(dst, src, 0, 0, 20, 2, 0, 0, static_cast<std::uint8_t>(mode), opacity);
        return PixelsOf(dst);
      };
      const std::string at = "dst " + std::to_string(dd) + " src " + std::to_string(sd);
      // Mode values above 16, including bytes 128 and up, must leave every byte unchanged.
      for (int mode : {17, 127, 128, 200, 255}) EXPECT_EQ(run(mode, 255), PixelsOf(dst0)) << at << " mode " << mode;
      // Opacity at or below zero draws nothing, down to INT_MIN.
      for (int opacity : {0, -5, INT_MIN}) EXPECT_EQ(run(1, opacity), PixelsOf(dst0)) << at;
      // Copy at opacity 0 still draws nothing, although the next line shows that Copy otherwise
      // ignores opacity.
      EXPECT_EQ(run(0, 0), PixelsOf(dst0)) << at << " Copy at opacity 0";
      EXPECT_EQ(run(0, 128), run(0, 255)) << at << " Copy ignores opacity";
      // Opacities above 255, up to INT_MAX, must act exactly like 255.
      for (int mode : {1, 4, 9})
        for (int opacity : {256, 300, INT_MAX}) EXPECT_EQ(run(mode, opacity), run(mode, 255)) << at << " " << mode;
      // At 254 the weighted path has to give a result other than full strength.
      EXPECT_NE(run(1, 254), run(1, 255)) << at << " opacity 254 weights";
    }
}

// Depths outside 1..4 in a parameter block select nothing (blit and fill),
// in every kernel set.
TEST(BlendBlt, DepthsOutsideTheRangeDrawNothing) {
  // 8x2 pixels at depth 4 make a row stride of 32 bytes, which the hand-built parameter blocks
  // below repeat.
  const Image src = MakeImage(4, 8, 2, [](int x, int y, int c) { return Noise(x, y, c, 13); });
  const Image dst0 = MakeImage(4, 8, 2, [](int x, int y, int c) { return Noise(x, y, c, 14); });
  // Pairs of (destination depth, source depth), each with at least one value outside 1..4.
  const int depths[][2] = {{0, 1}, {5, 1}, {-1, 3}, {4, 0}, {4, 5}, {1, -2}, {3, 7}};
  // The select functions are called directly for every usable kernel set, so BlendBlt's own checks
  // are not in the way.
  for (const sdk::graphic::blend::KernelSet* set : sdk::graphic::blend::UsableKernels())
    for (const auto& depth : depths) {
      Image dst(4, 8, 2);
      std::memcpy(dst.Data(), dst0.Data(), static_cast<std::size_t>(dst0.Size()));
      // The whole image at Normal and 255: with valid depths this block would change dst.
      sdk::graphic::blt_param_t p{dst.Data(), src.Data(), depth[0], depth[1], 32, 32, 8, 2, 1, 255};
      sdk::graphic::blend::BlendBltSelectDst(*set, &p);
      // A fill runs only when the destination depth is invalid, since a valid fill would change
      // dst and fail the check.
      if (depth[0] < 1 || depth[0] > 4) {
        const sdk::graphic::fill_param_t f{0xFFFFFFFFu, dst.Data(), depth[0], 32, 8, 2, 1, 255};
        sdk::graphic::blend::BlendFillSelectDst(*set, &f);
      }
      EXPECT_EQ(PixelsOf(dst), PixelsOf(dst0)) << set->name << " depths " << depth[0] << ", " << depth[1];
    }
}

// BlendBlt clips the requested block against both images before drawing; the reference gets the
// already clipped block.
TEST(BlendBlt, ClipsNegativeAndOversizedRectangles) {
  struct Case {
    int dx, dy, w, h, sx, sy;
    // expected clipped block
    int cdx, cdy, cw, ch, csx, csy;
  };
  // Traced case: dx -10 and sx -5 move right by the larger offset, 10. That gives dx 0, sx 5 and
  // width 40. Likewise dy -3 and sy -7 move down by 7, giving dy 4, sy 0 and height 43.
  const Case cases[] = {
      {-10, 0, 50, 50, 0, 0, 0, 0, 40, 50, 10, 0},     // left edge
      {-10, 0, 50, 50, -5, 0, 0, 0, 40, 50, 5, 0},     // both negative: the larger offset counts
      {0, -3, 50, 50, 0, -7, 0, 4, 50, 43, 0, 0},      // source corner pushes the destination
      {70, 80, 50, 50, 0, 0, 70, 80, 30, 20, 0, 0},    // right and bottom edges
      {10, 10, 500, 500, 45, 40, 10, 10, 5, 10, 45, 40},  // source edges
  };
  for (const Case& c : cases) {
    // A depth 4 source onto a depth 3 destination, so clipping is tested across different strides.
    const Image src = MakeImage(4, 50, 50, [](int x, int y, int ch) { return Noise(x, y, ch, 7); });
    Image dst = MakeImage(3, 100, 100, [](int x, int y, int ch) { return Noise(x, y, ch, 8); });
    const Bytes expected = ReferenceBlt(dst, src, c.cdx, c.cdy, c.cw, c.ch, c.csx, c.csy, 4, 255);
    BlendBlt(dst, src, c.dx, c.dy, c.w, c.h, c.sx, c.sy, BlendMode::Multiply, 255);
    EXPECT_EQ(PixelsOf(dst), expected) << c.dx << "," << c.dy << " sx " << c.sx << "," << c.sy;
  }
}

// In each call below, nothing lies inside both images. The causes are a start at the right or
// bottom edge, a 50-wide source ending at x 0, a negative width, a source x at the source's width,
// or an empty image.
TEST(BlendBlt, NothingLeftOrEmptyDrawsNothing) {
  const Image src = MakeImage(3, 50, 50, [](int x, int y, int c) { return Noise(x, y, c, 1); });
  Image dst = MakeImage(3, 100, 100, [](int x, int y, int c) { return Noise(x, y, c, 2); });
  const Bytes before = PixelsOf(dst);
  BlendBlt(dst, src, 100, 0);
  BlendBlt(dst, src, 0, 100);
  BlendBlt(dst, src, -50, 0);
  BlendBlt(dst, src, 0, 0, -1, 10);
  BlendBlt(dst, src, 0, 0, 10, 10, 50, 0);
  // A default-constructed Image; the call in either role must leave dst unchanged and not crash.
  Image empty;
  BlendBlt(dst, empty, 0, 0);
  BlendBlt(empty, src, 0, 0);
  EXPECT_EQ(PixelsOf(dst), before);
}

// The convenience forms fill in the documented defaults.
TEST(BlendBlt, ConvenienceForms) {
  // The source is smaller than the destination, so the default block size can be seen.
  const Image src = MakeImage(4, 30, 20, [](int x, int y, int c) { return Noise(x, y, c, 3); });
  const Image dst0 = MakeImage(4, 64, 48, [](int x, int y, int c) { return Noise(x, y, c, 4); });
  auto fresh = [&] {
    Image d(4, 64, 48);
    std::memcpy(d.Data(), dst0.Data(), static_cast<std::size_t>(dst0.Size()));
    return d;
  };
  // Defaults shown by the expectations are position 0, 0, the whole source as the block, source
  // origin 0, 0, mode Normal (1) and opacity 255.
  Image a = fresh();
  BlendBlt(a, src, BlendMode::Screen);
  EXPECT_EQ(PixelsOf(a), ReferenceBlt(dst0, src, 0, 0, 30, 20, 0, 0, 6, 255));
  Image b = fresh();
  BlendBlt(b, src, 5, 6);
  EXPECT_EQ(PixelsOf(b), ReferenceBlt(dst0, src, 5, 6, 30, 20, 0, 0, 1, 255));
  Image c = fresh();
  BlendBlt(c, src, 5, 6, BlendMode::Darken);
  EXPECT_EQ(PixelsOf(c), ReferenceBlt(dst0, src, 5, 6, 30, 20, 0, 0, 10, 255));
  Image d = fresh();
  BlendBlt(d, src, 5, 6, 7, 8);
  EXPECT_EQ(PixelsOf(d), ReferenceBlt(dst0, src, 5, 6, 7, 8, 0, 0, 1, 255));
  Image e = fresh();
  BlendBlt(e, src, 5, 6, 7, 8, 9, 10);
  EXPECT_EQ(PixelsOf(e), ReferenceBlt(dst0, src, 5, 6, 7, 8, 9, 10, 1, 255));
}

// The row copies: whole-width blocks (one move) and narrower ones (per row).
TEST(BlendBlt, CopyPathsWriteOnlyTheBlock) {
  // Depths 1 and 3 have no alpha, so Normal at 255 is a plain copy. Width 40 equals the image
  // width, while 17 is narrower.
  for (int depth : {1, 3}) {
    const Image src = MakeImage(depth, 40, 10, [](int x, int y, int c) { return Noise(x, y, c, 5); });
    for (int width : {40, 17}) {
      // The destination has 12 rows and the block covers rows 1 to 10, so rows 0 and 11 must keep
      // their noise.
      Image dst = MakeImage(depth, 40, 12, [](int x, int y, int c) { return Noise(x, y, c, 6); });
      const Bytes expected = ReferenceBlt(dst, src, 0, 1, width, 10, 0, 0, 1, 255);
      BlendBlt(dst, src, 0, 1, width, 10);
      EXPECT_EQ(PixelsOf(dst), expected) << "depth " << depth << " width " << width;
    }
  }
}

}  // namespace
