// The FreeType glyph source and the rasterizer over it, with the installed CJK font.
#include <gtest/gtest.h>

#include <vector>

#include "device/Font.h"
#include "device/GlyphSource.h"
#include "graphic/glyph/GlyphRasterizer.h"

using sdk::device::glyph_metrics_t;
using sdk::device::GlyphSource;
using sdk::graphic::GlyphData;

namespace {

// The largest coverage byte; 255 means some pixel is fully covered.
int MaxCoverage(const sdk::graphic::Image& image) {
  int best = 0;
  for (int i = 0; i < image.Size(); ++i) best = std::max<int>(best, image.Data()[i]);
  return best;
}

}  // namespace

TEST(GlyphSourceFreeType, GivesPaddedOneBitBitmapsAtEightTimesTheSize) {
  auto source = sdk::device::CreateGlyphSource();
  sdk::device::Font font("ＭＳ ゴシック", 22, 400, 0);
  glyph_metrics_t gm;
  EXPECT_EQ(source->GetGlyphOutline('A', gm, 0, nullptr), GlyphSource::Error) << "no font selected";

  // Once FontLink joins the font to the source, text metrics follow the font's height of 22.
  sdk::device::FontLink link(*source, font);
  const auto tm = source->GetTextMetrics();
  EXPECT_EQ(tm.height, 22);
  EXPECT_EQ(tm.ascent + tm.descent, 22);

  for (unsigned code : {unsigned('A'), unsigned('g'), 0xD6D0u /* 中 */}) {
    // A null buffer with size 0 asks only for the byte count the bitmap needs.
    const std::uint32_t size = source->GetGlyphOutline(code, gm, 0, nullptr);
    ASSERT_NE(size, GlyphSource::Error);
    // Rows are whole 32-bit words. A black box 100 bits wide gives (100 + 31) / 32 * 4 = 16 bytes
    // per row.
    const std::uint32_t pitch = (gm.blackBoxX + 31) / 32 * 4;
    EXPECT_EQ(size, pitch * gm.blackBoxY) << code;
    // Metrics are at eight times the font size, so 8 pixels are 64 rows.
    EXPECT_GT(gm.blackBoxY, 8u * 8);  // at least 8 pixels tall at the font size
    EXPECT_GT(gm.cellIncX, gm.blackBoxX / 2) << code;
    std::vector<unsigned char> bits(size, 0);
    ASSERT_EQ(source->GetGlyphOutline(code, gm, size, bits.data()), size);
    // The leftmost column of the black box is inked somewhere.
    bool leftInked = false;
    // 0x80 is the first pixel in the first byte of each row.
    for (std::uint32_t r = 0; r < gm.blackBoxY; ++r) leftInked |= (bits[r * pitch] & 0x80) != 0;
    EXPECT_TRUE(leftInked) << code;
    // A buffer one byte too small is refused, not partly filled.
    EXPECT_EQ(source->GetGlyphOutline(code, gm, size - 1, bits.data()), GlyphSource::Error);
  }
  // 'g' reaches below the baseline, 'A' does not.
  source->GetGlyphOutline('g', gm, 0, nullptr);
  // originY minus the box height below zero puts the bottom of the black box under the baseline.
  EXPECT_LT(gm.originY - static_cast<int>(gm.blackBoxY), 0);
}

// The rasterizer turns the source's 8x bitmaps into coverage images with line metrics for height
// 22.
TEST(GlyphRasterizerFreeType, RasterizesTextMetricsAndMissingCodes) {
  sdk::graphic::GlyphRasterizer rasterizer;
  rasterizer.SetFace("ＭＳ ゴシック");
  rasterizer.SetHeight(22);

  const GlyphData a = rasterizer.Rasterize('A');
  ASSERT_TRUE(a.glyph.IsValid());
  EXPECT_EQ(MaxCoverage(a.glyph), 255);
  EXPECT_EQ(a.lineHeight, 22);
  // A baselineAdjust above half of 22 puts the baseline in the lower half. y is the image top:
  // above the baseline but not above the line top.
  EXPECT_GT(a.baselineAdjust, 11);
  EXPECT_LT(a.y, 0) << "the image starts above the baseline";
  EXPECT_GE(a.y, -a.baselineAdjust);
  EXPECT_GE(a.advanceX, 6);

  const GlyphData han = rasterizer.Rasterize(0xD6D0);  // 中
  ASSERT_TRUE(han.glyph.IsValid());
  EXPECT_GT(han.advanceX, a.advanceX);
  EXPECT_LE(han.glyph.Height(), 22);

  // A space has no image yet still moves the pen forward.
  const GlyphData space = rasterizer.Rasterize(' ');
  EXPECT_FALSE(space.glyph.IsValid());
  EXPECT_GT(space.advanceX, 0);

  // Codes that are no character, or that the font cannot draw, never fail.
  for (unsigned code : {0xD600u, 0x80FFu, 0xFFu, 0x01u}) {
    GlyphData d;
    ASSERT_NO_THROW(d = rasterizer.Rasterize(code)) << code;
    EXPECT_FALSE(d.glyph.IsValid()) << code;
    EXPECT_GT(d.advanceX, 0) << code;
    EXPECT_EQ(d.lineHeight, 22);
  }

  rasterizer.SetBold(true);
  // Bold widens each glyph by exactly one pixel.
  EXPECT_EQ(rasterizer.Rasterize('A').glyph.Width(), a.glyph.Width() + 1);
}
