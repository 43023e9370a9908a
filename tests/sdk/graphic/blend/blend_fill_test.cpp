// BlendFill: the documented value of every mode, selection and clipping.

#include <gtest/gtest.h>

#include <climits>

#include "BlendTestUtil.h"
#include "graphic/blend/Blend.h"

using namespace blendtest;
using sdk::graphic::BlendFill;
using sdk::graphic::BlendMode;

namespace {

// A Gray pixel d filled with the grey colour (s, s, s), whose grey is s.
int FillGray(int d, int s, int mode, int opacity) {
  // Fills the whole one-pixel Gray image and returns its only byte.
  Image image = MakePixels(1, {static_cast<std::uint8_t>(d)});
  BlendFill(image, 0x010101u * static_cast<std::uint32_t>(s), static_cast<std::uint8_t>(mode), opacity);
  return image.Data()[0];
}

// Every mode at opacity 255 on five corner and middle pairs.
TEST(BlendFill, EveryModeAtTheDocumentedPairs) {
  // (d, s) = (0, 0), (255, 255), (0, 255), (255, 0), (128, 128).
  const int pairs[5][2] = {{0, 0}, {255, 255}, {0, 255}, {255, 0}, {128, 128}};
  // Worked rows: Add with (128, 128) gives 256, clamped to 255. Subtract with (0, 255) clamps to
  // 0. Multiply with (128, 128) gives 128 * 128 / 255, which is 64.
  const int table[17][5] = {
      {0, 255, 255, 0, 128},   // Copy
      {0, 255, 255, 0, 128},   // Normal
      {0, 255, 255, 255, 255}, // Add
      {0, 0, 0, 255, 0},       // Subtract
      {0, 255, 0, 0, 64},      // Multiply
      {255, 1, 0, 255, 1},     // Divide
      {0, 255, 255, 255, 192}, // Screen
      {0, 255, 0, 255, 128},   // SoftLight
      {0, 255, 0, 255, 255},   // ColorDodge
      {0, 255, 0, 255, 3},     // ColorBurn
      {0, 255, 0, 0, 128},     // Darken
      {0, 255, 255, 255, 128}, // Lighten
      {0, 0, 255, 255, 0},     // Difference
      {1, 1, 254, 254, 127},   // Exclusion
      {0, 254, 254, 0, 127},   // HardLight
      {0, 255, 0, 255, 127},   // SoftLightMix
      {0, 255, 128, 128, 129}, // AddSigned
  };
  for (int mode = 0; mode < 17; ++mode)
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(FillGray(pairs[i][0], pairs[i][1], mode, 255), table[mode][i])
          << "mode " << mode << " d " << pairs[i][0] << " s " << pairs[i][1];
}

// Both the unweighted value and the value at opacity 128 for each mode except Copy.
TEST(BlendFill, EveryModeUnweightedAndAtHalfOpacity) {
  struct Row {
    int mode, unweighted, half;
  };
  // d = 100, s = 50; half is opacity 128.
  const Row rows[] = {{2, 150, 125}, {3, 50, 75},  {4, 19, 59},   {5, 2, 50},   {6, 131, 115},
                      {7, 62, 80},   {8, 124, 110}, {9, 0, 49},   {13, 111, 105}, {14, 39, 69},
                      {15, 62, 80},  {16, 23, 61}, {12, 50, 75},  {1, 50, 74}};
  // Normal at 128 gives 100 + (50 - 100) * 128 / 255. That is 74.9, floored to 74. Add and
  // Subtract instead scale s to 25 first, giving 125 and 75.
  for (const Row& r : rows) {
    EXPECT_EQ(FillGray(100, 50, r.mode, 255), r.unweighted) << "mode " << r.mode;
    EXPECT_EQ(FillGray(100, 50, r.mode, 128), r.half) << "mode " << r.mode;
  }
  // Further documented points of single formulas.
  struct Point {
    int mode, d, s, opacity, want;
  };
  // Add at 128 scales 255 down to 128 first, so 50 + 128 is 178 and 200 - 128 is 72.
  const Point points[] = {
      {14, 255, 127, 255, 253},  // HardLight never reaches 255
      {5, 254, 2, 255, 127},     {5, 77, 0, 255, 255},  // Divide: plain quotient, 255 for s = 0
      {8, 1, 255, 255, 255},     {8, 0, 255, 255, 0},   // ColorDodge at s = 255
      {9, 77, 255, 255, 77},     {9, 254, 0, 255, 0},   // ColorBurn: s = 255 keeps d, s = 0 clears d < 255
      {16, 128, 127, 255, 128},  {4, 255, 77, 255, 77},
      {7, 2, 200, 255, 3},       {15, 2, 200, 255, 1},  // SoftLight and SoftLightMix differ here
      {7, 100, 200, 255, 134},   {15, 100, 200, 255, 134},
      {2, 50, 255, 128, 178},    {3, 200, 255, 128, 72},  // source scaled to 128 first
  };
  // All points go through a single Gray pixel with a grey colour, so the value read back is the
  // mode's result itself.
  for (const Point& p : points)
    EXPECT_EQ(FillGray(p.d, p.s, p.mode, p.opacity), p.want)
        << "mode " << p.mode << " d " << p.d << " s " << p.s << " opacity " << p.opacity;
  // The blend form floors: a step down is taken at the smallest weight.
  EXPECT_EQ(FillGray(100, 99, 1, 1), 99);
  // Rising from 99 towards 100 at weight 1 floors back to 99, while falling from 100 to 99 at line
  // above takes the step.
  EXPECT_EQ(FillGray(99, 100, 1, 1), 99);
  // At the two extremes, weight 1 still moves the pixel one step: 255 to 254, and 0 to 1.
  EXPECT_EQ(FillGray(255, 0, 1, 1), 254);
  EXPECT_EQ(FillGray(0, 255, 1, 1), 1);
}

// One-pixel fill case: colour is 0xRRGGBB, stored in memory as B, G, R after any alpha byte, and
// its top byte is ignored.
struct FillCase {
  const char* what;
  int depth;
  Bytes dst;
  std::uint32_t colour;
  int mode;
  int opacity;
  Bytes expected;
};

// Copy at opacity 100 writes the colour unweighted and sets alpha to 255, as the depth 4 case
// shows.
TEST(BlendFill, DocumentedPixels) {
  const FillCase cases[] = {
      {"white at 128 over transparent AlphaGray", 2, {0, 0}, 0xFFFFFF, 1, 128, {128, 128}},
      {"opaque fill sets alpha 255", 4, {10, 1, 2, 3}, 0x000000, 1, 255, {255, 0, 0, 0}},
      {"Copy at 100 is unweighted", 4, {10, 1, 2, 3}, 0x102030, 0, 100, {255, 0x30, 0x20, 0x10}},
      {"red onto Gray", 1, {9}, 0xFF0000, 1, 255, {75}},
      {"red onto BGR", 3, {9, 9, 9}, 0xFF0000, 1, 255, {0, 0, 255}},
      {"alpha byte of the colour is ignored", 3, {9, 9, 9}, 0x80123456, 1, 255, {0x56, 0x34, 0x12}},
      {"weighted alpha from 0", 4, {0, 0, 0, 0}, 0xFFFFFF, 1, 1, {1, 1, 1, 1}},
  };
  // Full-form fill of the 1x1 block at the origin, so no clipping or default applies.
  for (const FillCase& c : cases) {
    Image image = MakePixels(c.depth, c.dst);
    BlendFill(image, c.colour, 0, 0, 1, 1, static_cast<std::uint8_t>(c.mode), c.opacity);
    EXPECT_EQ(PixelsOf(image), c.expected) << c.what;
  }
}

// The blit rules are checked for fills at every depth. One difference is that Copy at negative
// opacity also draws nothing here.
TEST(BlendFill, SelectionRules) {
  for (int depth = 1; depth <= 4; ++depth) {
    // An odd width of 23 keeps the rows from being a whole number of any chunk size.
    const Image dst0 = MakeImage(depth, 23, 2, [&](int x, int y, int c) { return Noise(x, y, c, depth); });
    auto run = [&](int mode, int opacity) {
      Image dst(depth, 23, 2);
      std::memcpy(dst.Data(), dst0.Data(), static_cast<std::size_t>(dst0.Size()));
      BlendFill(dst, 0x8F776E, static_cast<std::uint8_t>(mode), opacity);
      return PixelsOf(dst);
    };
    // Mode values above 16 leave the image unchanged.
    for (int mode : {17, 127, 128, 200, 255}) EXPECT_EQ(run(mode, 255), PixelsOf(dst0)) << depth << " " << mode;
    for (int opacity : {0, -5, INT_MIN}) {
      EXPECT_EQ(run(1, opacity), PixelsOf(dst0)) << depth;
      EXPECT_EQ(run(0, opacity), PixelsOf(dst0)) << depth << " Copy";
    }
    // Copy's result is the same at 100 and at 255.
    EXPECT_EQ(run(0, 100), run(0, 255)) << depth;
    // Opacities above 255 act as 255.
    for (int opacity : {256, 300, 1000, INT_MAX}) EXPECT_EQ(run(7, opacity), run(7, 255)) << depth;
    EXPECT_NE(run(1, 254), run(1, 255)) << depth;
  }
}

// Traced case: x -10 with width 30 keeps columns 0 to 19. Rows from 5 with height 100 stop at the
// image's 50, which gives height 45.
TEST(BlendFill, ClipsToTheImage) {
  struct Case {
    int x, y, w, h;
    int cx, cy, cw, ch;  // clipped; cw = 0 for nothing
  };
  const Case cases[] = {{-10, 5, 30, 100, 0, 5, 20, 45}, {100, 0, 5, 5, 0, 0, 0, 0}, {3, 3, 0, 5, 0, 0, 0, 0},
                        {97, 48, 10, 10, 97, 48, 3, 2},  {-5, -5, 4, 4, 0, 0, 0, 0}, {4, 7, 3, 2, 4, 7, 3, 2}};
  for (const Case& c : cases) {
    Image image = MakeImage(3, 100, 50, [](int x, int y, int ch) { return Noise(x, y, ch, 11); });
    // Where nothing remains after clipping, the image must keep every byte.
    const Bytes expected = c.cw > 0 ? ReferenceFill(image, 0x123456, c.cx, c.cy, c.cw, c.ch, 6, 200) : PixelsOf(image);
    BlendFill(image, 0x123456, c.x, c.y, c.w, c.h, BlendMode::Screen, 200);
    EXPECT_EQ(PixelsOf(image), expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

// Every convenience form must accept an empty image and leave it invalid.
TEST(BlendFill, ConvenienceFormsAndEmptyImage) {
  Image empty;
  BlendFill(empty, 0xFFFFFF);
  BlendFill(empty, 0xFFFFFF, BlendMode::Add);
  BlendFill(empty, 0xFFFFFF, BlendMode::Add, 100);
  BlendFill(empty, 0xFFFFFF, 0, 0, 5, 5, 100);
  EXPECT_FALSE(empty.IsValid());

  const Image dst0 = MakeImage(4, 20, 20, [](int x, int y, int c) { return Noise(x, y, c, 12); });
  auto fresh = [&] {
    Image d(4, 20, 20);
    std::memcpy(d.Data(), dst0.Data(), static_cast<std::size_t>(dst0.Size()));
    return d;
  };
  // The defaults are the whole image, mode Normal (1) and opacity 255. The form with a rectangle
  // and one trailing number takes that number as opacity, with Normal as the mode.
  Image a = fresh();
  BlendFill(a, 0x665944);
  EXPECT_EQ(PixelsOf(a), ReferenceFill(dst0, 0x665944, 0, 0, 20, 20, 1, 255));
  Image b = fresh();
  BlendFill(b, 0x665944, BlendMode::AddSigned);
  EXPECT_EQ(PixelsOf(b), ReferenceFill(dst0, 0x665944, 0, 0, 20, 20, 16, 255));
  Image c = fresh();
  BlendFill(c, 0xFFFFDD, BlendMode::SoftLight, 200);
  EXPECT_EQ(PixelsOf(c), ReferenceFill(dst0, 0xFFFFDD, 0, 0, 20, 20, 7, 200));
  Image d = fresh();
  BlendFill(d, 0xFFFFFF, 2, 3, 4, 5, 90);
  EXPECT_EQ(PixelsOf(d), ReferenceFill(dst0, 0xFFFFFF, 2, 3, 4, 5, 1, 90));
}

}  // namespace
