// BlendMaskFill through its entry: clipping, the opacity rules per depth,
// mode Copy, coverage of each mask depth, and worked values.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphic/Image.h"
#include "graphic/blend/BlendMode.h"
#include "graphic/blend/MaskFill.h"

namespace {

using sdk::graphic::BlendMaskFill;
using sdk::graphic::Image;
using Bytes = std::vector<std::uint8_t>;

Image Make(int depth, int w, int h, const Bytes& bytes) {
  Image im(depth, w, h);
  std::memcpy(im.Data(), bytes.data(), bytes.size());
  return im;
}
Image Filled(int depth, int w, int h, std::uint8_t v) { return Make(depth, w, h, Bytes(depth * w * h, v)); }
Bytes BytesOf(const Image& im) { return Bytes(im.Data(), im.Data() + im.Size()); }

// Paints one destination pixel through one mask pixel; returns its bytes.
Bytes PaintOne(Bytes pixel, Bytes maskPixel, std::uint32_t color, int mode, int opacity) {
  Image dst = Make(static_cast<int>(pixel.size()), 1, 1, pixel);
  const Image mask = Make(static_cast<int>(maskPixel.size()), 1, 1, maskPixel);
  BlendMaskFill(dst, mask, color, 0, 0, 1, 1, 0, 0, static_cast<std::uint8_t>(mode), opacity);
  return BytesOf(dst);
}

// A Gray pixel 200 and an AlphaGray pixel (100, 200) painted with pure green
// (grey 149), in every mode: coverage 128, 255 and 0 at opacity 255, coverage
// 128 at opacity 100, and a BGR mask pixel of pure red (coverage 75).
TEST(MaskFillTest, WorkedValuesOnGrayAndAlphaGray) {
  struct row_t {
    int mode;
    int y[5];
  };
  const row_t rows[] = {
      {0, {149, 149, 149, 149, 149}}, {1, {174, 149, 200, 190, 185}},  {2, {255, 255, 200, 229, 243}},
      {3, {126, 51, 200, 171, 157}},  {4, {157, 116, 200, 183, 175}},  {5, {100, 1, 200, 160, 141}},
      {6, {216, 233, 200, 206, 209}}, {7, {203, 207, 200, 201, 202}},  {8, {255, 255, 200, 225, 240}},
      {9, {180, 162, 200, 192, 188}}, {10, {174, 149, 200, 190, 185}}, {11, {200, 200, 200, 200, 200}},
      {12, {126, 51, 200, 171, 157}}, {13, {157, 115, 200, 183, 175}}, {14, {204, 208, 200, 201, 202}},
      {15, {203, 207, 200, 201, 202}}, {16, {211, 222, 200, 204, 206}},
  };
  const Bytes masks[5] = {{128}, {255}, {0}, {128}, {0, 0, 255}};
  const int opacities[5] = {255, 255, 255, 100, 255};
  const int alpha[5] = {177, 255, 100, 130, 145};
  const int alphaCopy[5] = {177, 255, 100, 177, 145};
  const std::uint32_t green = 0x0000FF00;
  for (const auto& r : rows) {
    for (int c = 0; c < 5; ++c) {
      EXPECT_EQ(PaintOne({200}, masks[c], green, r.mode, opacities[c]), Bytes{std::uint8_t(r.y[c])})
          << "Gray, mode " << r.mode << ", column " << c;
      const int a = r.mode == 0 ? alphaCopy[c] : alpha[c];
      EXPECT_EQ(PaintOne({100, 200}, masks[c], green, r.mode, opacities[c]),
                (Bytes{std::uint8_t(a), std::uint8_t(r.y[c])}))
          << "AlphaGray, mode " << r.mode << ", column " << c;
    }
  }
}

// At opacity 255 an ABGR pixel takes its coverage twice; at 256 the second
// pass has weight 0; below 255 one weakened pass runs.
TEST(MaskFillTest, AbgrOpacityPasses) {
  const std::uint32_t white = 0x00FFFFFF;
  struct case_t {
    int coverage, opacity;
    std::uint8_t want;
  };
  const case_t cases[] = {
      {1, 255, 1},     {64, 255, 111},  {128, 255, 191}, {200, 255, 243}, {254, 255, 254}, {255, 255, 255},
      {128, 256, 128}, {128, 1000, 185}, {128, 128, 64},  {255, 1, 1},     {254, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PaintOne({0, 0, 0, 0}, {std::uint8_t(c.coverage)}, white, sdk::graphic::BlendMode::Normal, c.opacity),
              Bytes(4, c.want))
        << "coverage " << c.coverage << ", opacity " << c.opacity;
  }
  // Copy runs one more pass: alpha 10 under coverage 128 goes 132, 193, 224.
  EXPECT_EQ(PaintOne({10, 1, 2, 3}, {128}, 0x00302010, sdk::graphic::BlendMode::Copy, 255),
            (Bytes{224, 0x10, 0x20, 0x30}));
  EXPECT_EQ(PaintOne({10, 1, 2, 3}, {0}, 0x00302010, sdk::graphic::BlendMode::Copy, 255),
            (Bytes{10, 0x10, 0x20, 0x30}));
  // At opacity 1..254 Copy runs a Coverage pass and a weakened one (w 64).
  EXPECT_EQ(PaintOne({10, 1, 2, 3}, {128}, 0x00302010, sdk::graphic::BlendMode::Copy, 128),
            (Bytes{162, 0x10, 0x20, 0x30}));
}

// One pass of weight 1 (Normal, coverage 1): a channel above the colour drops
// by one, one below it stays, except 0 under 255. BGR at 255 and ABGR at 256
// both run a single Coverage pass.
TEST(MaskFillTest, WeightOneStepsDownButRarelyUp) {
  struct case_t {
    std::uint8_t d, c, want;
  };
  const case_t cases[] = {{10, 9, 9}, {200, 0, 199}, {9, 10, 9}, {0, 200, 0}, {0, 255, 1}, {255, 255, 255}};
  for (const auto& c : cases) {
    const std::uint32_t color = c.c * 0x010101u;
    EXPECT_EQ(PaintOne({c.d, c.d, c.d}, {1}, color, 1, 255), Bytes(3, c.want)) << +c.d << " under " << +c.c;
    EXPECT_EQ(PaintOne({255, c.d, c.d, c.d}, {1}, color, 1, 256), (Bytes{255, c.want, c.want, c.want}))
        << +c.d << " under " << +c.c;
  }
}

TEST(MaskFillTest, GlyphPaintOnBgr) {
  const Image mask = Make(1, 3, 1, {128, 255, 0});
  Image black = Filled(3, 3, 1, 0), white = Filled(3, 3, 1, 255);
  BlendMaskFill(black, mask, 0x00FFFFFF, 0, 0);
  BlendMaskFill(white, mask, 0x00000000, 0, 0);
  EXPECT_EQ(BytesOf(black), (Bytes{128, 128, 128, 255, 255, 255, 0, 0, 0}));
  EXPECT_EQ(BytesOf(white), (Bytes{127, 127, 127, 0, 0, 0, 255, 255, 255}));
}

// Copy lays the colour on every pixel of the clipped rectangle of a Gray or
// BGR image, even under an all-zero mask; on AlphaGray the grey does so too,
// and the alpha follows the coverage alone.
TEST(MaskFillTest, CopyFillsTheWholeRectangle) {
  const std::uint32_t color = 0x80112233;  // R 0x11, G 0x22, B 0x33, grey 30
  const Image zeros = Filled(1, 4, 3, 0);
  for (int opacity : {1, 128, 255, 1000}) {
    Image gray = Filled(1, 6, 5, 7), bgr = Filled(3, 6, 5, 7);
    BlendMaskFill(gray, zeros, color, 1, 1, 4, 3, 0, 0, sdk::graphic::BlendMode::Copy, opacity);
    BlendMaskFill(bgr, zeros, color, 1, 1, 4, 3, 0, 0, sdk::graphic::BlendMode::Copy, opacity);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) {
        const bool in = x >= 1 && x < 5 && y >= 1 && y < 4;
        EXPECT_EQ(gray.Data()[y * 6 + x], in ? 30 : 7) << x << "," << y << " opacity " << opacity;
        const Bytes px(bgr.Data() + (y * 6 + x) * 3, bgr.Data() + (y * 6 + x) * 3 + 3);
        EXPECT_EQ(px, in ? (Bytes{0x33, 0x22, 0x11}) : Bytes(3, 7)) << x << "," << y << " opacity " << opacity;
      }
    }
    Image ag = Make(2, 3, 1, {0, 9, 100, 9, 200, 9});
    BlendMaskFill(ag, Make(1, 3, 1, {0, 128, 255}), color, 0, 0, 3, 1, 0, 0, sdk::graphic::BlendMode::Copy, opacity);
    EXPECT_EQ(BytesOf(ag), (Bytes{0, 30, 177, 30, 255, 30})) << "opacity " << opacity;
  }
}

// Painting white onto a black Gray pixel at opacity 255 gives the coverage.
TEST(MaskFillTest, CoverageOfEachMaskDepth) {
  struct case_t {
    const char* what;
    Bytes mask;
    std::uint8_t want;
  };
  const case_t cases[] = {
      {"AlphaGray (0, 255)", {0, 255}, 255},      {"AlphaGray (255, 0)", {255, 0}, 0},
      {"AlphaGray (7, 90)", {7, 90}, 90},         {"BGR white", {255, 255, 255}, 255},
      {"BGR red", {0, 0, 255}, 75},               {"BGR green", {0, 255, 0}, 149},
      {"BGR blue", {255, 0, 0}, 29},              {"BGR grey 77", {77, 77, 77}, 77},
      {"ABGR red, alpha 0", {0, 0, 0, 255}, 75},  {"ABGR red, alpha 255", {255, 0, 0, 255}, 75},
      {"ABGR grey 200", {13, 200, 200, 200}, 200},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PaintOne({0}, c.mask, 0x00FFFFFF, sdk::graphic::BlendMode::Normal, 255), Bytes{c.want}) << c.what;
}

TEST(MaskFillTest, ColourEntersByGreyOrByBgrOnly) {
  const Bytes mask{160};
  for (int mode = 1; mode <= 16; ++mode) {
    // The alpha byte of the colour is dropped.
    EXPECT_EQ(PaintOne({40, 50, 60}, mask, 0xFF123456, mode, 200), PaintOne({40, 50, 60}, mask, 0x00123456, mode, 200))
        << mode;
    // Gray and AlphaGray see the grey only: pure green and grey 149 alike.
    EXPECT_EQ(PaintOne({40}, mask, 0x0000FF00, mode, 200), PaintOne({40}, mask, 0x00959595, mode, 200)) << mode;
    EXPECT_EQ(PaintOne({9, 40}, mask, 0x0000FF00, mode, 255), PaintOne({9, 40}, mask, 0x00959595, mode, 255)) << mode;
  }
}

TEST(MaskFillTest, OpacityOutsideTheWeightedRange) {
  for (int depth = 1; depth <= 4; ++depth) {
    const Bytes pixel(depth, 90);
    for (int opacity : {0, -5, -2147483647 - 1})
      EXPECT_EQ(PaintOne(pixel, {200}, 0x00FFFFFF, 1, opacity), pixel) << depth << " " << opacity;
    for (int mode : {17, 127, 128, 255})
      EXPECT_EQ(PaintOne(pixel, {200}, 0x00FFFFFF, mode, 255), pixel) << depth << " mode " << mode;
  }
  // Gray, AlphaGray and BGR paint at 256 and 1000 as at 255.
  for (int depth = 1; depth <= 3; ++depth) {
    const Bytes at255 = PaintOne(Bytes(depth, 90), {200}, 0x00FFFFFF, 6, 255);
    EXPECT_EQ(PaintOne(Bytes(depth, 90), {200}, 0x00FFFFFF, 6, 256), at255) << depth;
    EXPECT_EQ(PaintOne(Bytes(depth, 90), {200}, 0x00FFFFFF, 6, 1000), at255) << depth;
  }
}

// A 4 x 3 Gray mask of distinct coverages, painted in white onto a black
// 10 x 8 Gray image: each painted pixel shows the coverage of its mask pixel.
TEST(MaskFillTest, ClipsAgainstBothImages) {
  Bytes maskBytes(12);
  for (int i = 0; i < 12; ++i) maskBytes[i] = static_cast<std::uint8_t>(10 * i + 5);
  const Image mask = Make(1, 4, 3, maskBytes);
  struct case_t {
    const char* what;
    int dx, dy, w, h, sx, sy;
    bool shortForm;
    int x0, y0, cw, ch, sx0, sy0;  // expected rectangle after clipping (cw = 0: nothing)
  };
  const case_t cases[] = {
      {"whole mask", 2, 1, 0, 0, 0, 0, true, 2, 1, 4, 3, 0, 0},
      {"short form at (-3, 5)", -3, 5, 0, 0, 0, 0, true, 0, 5, 1, 3, 3, 0},
      {"sx = -2 moves the paint right", 1, 1, 4, 3, -2, 0, false, 3, 1, 2, 3, 0, 0},
      {"sy = -1 and dx = -1", -1, 2, 4, 3, 1, -1, false, 0, 3, 2, 2, 2, 0},
      {"cut at the right and bottom edges", 8, 6, 4, 3, 0, 0, false, 8, 6, 2, 2, 0, 0},
      {"inner source rectangle", 0, 0, 2, 2, 1, 1, false, 0, 0, 2, 2, 1, 1},
      {"dx at the width", 10, 0, 4, 3, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"dy at the height", 0, 8, 4, 3, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"sx at the mask width", 0, 0, 4, 3, 4, 0, false, 0, 0, 0, 0, 0, 0},
      {"w = 0", 0, 0, 0, 3, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"negative h", 0, 0, 4, -1, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"wholly left", -4, 0, 4, 3, 0, 0, false, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Image dst = Filled(1, 10, 8, 0);
    if (c.shortForm) {
      BlendMaskFill(dst, mask, 0x00FFFFFF, c.dx, c.dy);
    } else {
      BlendMaskFill(dst, mask, 0x00FFFFFF, c.dx, c.dy, c.w, c.h, c.sx, c.sy, sdk::graphic::BlendMode::Normal, 255);
    }
    Bytes want(80, 0);
    for (int j = 0; j < c.ch; ++j)
      for (int i = 0; i < c.cw; ++i) want[(c.y0 + j) * 10 + c.x0 + i] = maskBytes[(c.sy0 + j) * 4 + c.sx0 + i];
    EXPECT_EQ(BytesOf(dst), want) << c.what;
  }
}

TEST(MaskFillTest, EmptyImagesDrawNothing) {
  Image empty;
  Image dst = Filled(3, 2, 2, 5);
  const Image mask = Filled(1, 2, 2, 255);
  EXPECT_NO_THROW(BlendMaskFill(dst, empty, 0x00FFFFFF, 0, 0));
  EXPECT_NO_THROW(BlendMaskFill(empty, mask, 0x00FFFFFF, 0, 0));
  EXPECT_NO_THROW(BlendMaskFill(empty, empty, 0x00FFFFFF, 0, 0, 5, 5, 0, 0, 0, 255));
  EXPECT_EQ(BytesOf(dst), Bytes(12, 5));
  EXPECT_FALSE(empty.IsValid());
}

}  // namespace
