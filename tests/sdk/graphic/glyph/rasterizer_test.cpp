// Rasterizer arithmetic over hand-made one-bit glyphs.
#include <gtest/gtest.h>

#include <memory>

#include "FakeGlyphSource.h"
#include "debug/WindowsError.h"
#include "graphic/glyph/GlyphComposer.h"
#include "graphic/glyph/GlyphRasterizer.h"

using glyph_test::fake_glyph_t;
using glyph_test::FakeGlyphSource;
using sdk::graphic::GlyphData;
using sdk::graphic::GlyphRasterizer;

namespace {

// A glyph of `byteColumns` bytes per row (8 pixels each) and `bitRows` rows,
// rows padded to 32 bits, filled by fill(row, byteColumn).
template <class F>
fake_glyph_t MakeGlyph(int byteColumns, int bitRows, F fill) {
  // The fake stands for a one-bit glyph bitmap: blackBoxX and blackBoxY give its pixel size, and
  // cellIncX 80 gives a default advance.
  fake_glyph_t g;
  g.gm.blackBoxX = static_cast<std::uint32_t>(byteColumns * 8);
  g.gm.blackBoxY = static_cast<std::uint32_t>(bitRows);
  g.gm.cellIncX = 80;
  // Rounds the byte count up to a multiple of 4: 1 column gives 4 bytes, 5 columns give 8.
  const int pitch = (byteColumns + 3) / 4 * 4;
  for (int r = 0; r < bitRows; ++r) {
    std::vector<unsigned char> row(pitch, 0);
    for (int c = 0; c < byteColumns; ++c) row[c] = fill(r, c);
    g.rows.push_back(row);
  }
  return g;
}

std::vector<int> Row(const sdk::graphic::Image& image, int r) {
  std::vector<int> out;
  // Reads one row of a one-byte-per-pixel image as ints, so mismatches print as numbers.
  for (int c = 0; c < image.Width(); ++c) out.push_back(image.Data()[r * image.Stride() + c]);
  return out;
}

struct Fixture {
  // The rasterizer holds this same shared source, so tests can add glyphs, set failure flags and
  // read counters on it after construction.
  std::shared_ptr<FakeGlyphSource> source = std::make_shared<FakeGlyphSource>();
  GlyphRasterizer rasterizer{source};
};

}  // namespace

TEST(GlyphRasterizer, ReducesEachBlockToCoverage) {
  Fixture f;
  // Columns: full block, one bit missing, one bit set, empty; a fifth byte
  // column forces a padded pitch of 8 bytes and has 2 bits per row.
  f.source->glyphs['a'] = MakeGlyph(5, 16, [](int r, int c) -> unsigned char {
    switch (c) {
      case 0: return 0xFF;
      case 1: return (r == 3) ? 0x7F : 0xFF;
      case 2: return (r == 5) ? 0x10 : 0x00;
      case 3: return 0;
      default: return r < 8 ? 0x81 : 0xFF;
    }
  });
  // Each block of 8 by 8 bits becomes one output pixel worth 4 per set bit, capped at 255; 16 rows
  // and 5 byte columns give a 5 by 2 image.
  const GlyphData d = f.rasterizer.Rasterize('a');
  ASSERT_TRUE(d.glyph.IsValid());
  EXPECT_EQ(d.glyph.Depth(), 1);
  EXPECT_EQ(d.glyph.Width(), 5);
  EXPECT_EQ(d.glyph.Height(), 2);
  // Row 0: 64 bits give 256, capped to 255; 63 bits give 252; one bit gives 4; column 4 has 2 bits
  // in each of 8 rows, 16 bits, so 64.
  EXPECT_EQ(Row(d.glyph, 0), (std::vector<int>{255, 252, 4, 0, 64}));
  EXPECT_EQ(Row(d.glyph, 1), (std::vector<int>{255, 255, 0, 0, 255}));
}

TEST(GlyphRasterizer, RowsBelowTheBlackBoxCountAsUncovered) {
  Fixture f;
  // Three bit rows make one output row; the other five are padding.
  f.source->glyphs['b'] = MakeGlyph(1, 3, [](int, int) -> unsigned char { return 0xFF; });
  // Bits past blackBoxX are still counted: the three rows are all 0xFF, so 24 bits times 4 gives
  // 96, and the five missing rows add nothing.
  f.source->glyphs['b'].gm.blackBoxX = 3;  // 3 pixels still take one byte column
  const GlyphData d = f.rasterizer.Rasterize('b');
  ASSERT_TRUE(d.glyph.IsValid());
  EXPECT_EQ(d.glyph.Width(), 1);
  EXPECT_EQ(d.glyph.Height(), 1);
  EXPECT_EQ(Row(d.glyph, 0), std::vector<int>{4 * 24});
}

TEST(GlyphRasterizer, MetricsFromOriginAndCellIncrements) {
  struct Case {
    int originX, originY, cellIncX, cellIncY;
    int x, y, advanceX, advanceY;
  };
  // Positions are originX / 8 and -(originY / 8), truncated toward zero; advances are the absolute
  // increment / 8. For example, originX -13 gives -1, originY 100 gives -12, and cellIncY -9 gives
  // 1.
  const Case cases[] = {
      {-5, 13, 80, 0, 0, -1, 10, 0},     // truncation toward zero, not floor
      {-13, -13, -80, 17, -1, 1, 10, 2}, // negative increments give positive advances
      {16, 100, 7, -9, 2, -12, 0, 1},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.rasterizer.SetHeight(20);
    fake_glyph_t g = MakeGlyph(1, 8, [](int, int) -> unsigned char { return 0xFF; });
    g.gm.originX = c.originX;
    g.gm.originY = c.originY;
    g.gm.cellIncX = static_cast<std::int16_t>(c.cellIncX);
    g.gm.cellIncY = static_cast<std::int16_t>(c.cellIncY);
    f.source->glyphs['m'] = g;
    f.rasterizer.SetColor(0x123456);
    const GlyphData d = f.rasterizer.Rasterize('m');
    SCOPED_TRACE(c.originX);
    EXPECT_EQ(d.code, 'm');
    EXPECT_EQ(d.x, c.x);
    EXPECT_EQ(d.y, c.y);
    EXPECT_EQ(d.advanceX, c.advanceX);
    EXPECT_EQ(d.advanceY, c.advanceY);
    EXPECT_EQ(d.color, 0x123456u);
    EXPECT_EQ(d.lineHeight, 20);
    // All three cases expect the same line height and adjustments, so these do not depend on the
    // glyph's origin or increments.
    EXPECT_EQ(d.baselineAdjust, 15);
    EXPECT_EQ(d.verticalAdjust, 0);
  }
}

TEST(GlyphRasterizer, NothingToDrawGivesEmptyImageWithMetrics) {
  Fixture f;
  f.rasterizer.SetHeight(12);
  fake_glyph_t space;
  space.gm.cellIncX = 48;
  space.gm.originX = 16;
  space.gm.originY = 24;
  // With no rows no image is made, yet the metrics still count: 48 / 8 = 6, 16 / 8 = 2, -(24 / 8)
  // = -3.
  f.source->glyphs[' '] = space;  // no rows: size 0
  const GlyphData d = f.rasterizer.Rasterize(' ');
  EXPECT_FALSE(d.glyph.IsValid());
  EXPECT_EQ(d.advanceX, 6);
  EXPECT_EQ(d.lineHeight, 12);
  EXPECT_EQ(d.x, 2);
  EXPECT_EQ(d.y, -3);
  // A code the source has no glyph for: empty, with the default advance.
  const GlyphData missing = f.rasterizer.Rasterize(0xFE00);
  EXPECT_FALSE(missing.glyph.IsValid());
  EXPECT_EQ(missing.advanceX, 7);
}

TEST(GlyphRasterizer, FakeBoldSmearsOnePixelRight) {
  Fixture f;
  // Two output columns of 50 and 25 set bits: coverage 200 and 100.
  f.source->glyphs['w'] = MakeGlyph(2, 8, [](int r, int c) -> unsigned char {
    // Sets `bits` pixels per byte column, filled row by row from the high bit: column 0 has rows 0
    // to 5 full and 2 bits in row 6, so 50 bits, or 200 coverage.
    const int bits = c == 0 ? 50 : 25;
    const int before = r * 8;
    const int n = std::clamp(bits - before, 0, 8);
    return static_cast<unsigned char>((0xFF00 >> n) & 0xFF);
  });
  EXPECT_EQ(Row(f.rasterizer.Rasterize('w').glyph, 0), (std::vector<int>{200, 100}));
  f.rasterizer.SetBold(true);
  // Bold adds each pixel into the one on its right, capped at 255, and widens the row by one: 100
  // + 200 caps at 255, and the new column holds 100.
  EXPECT_EQ(Row(f.rasterizer.Rasterize('w').glyph, 0), (std::vector<int>{200, 255, 100}));
}

TEST(GlyphRasterizer, VerticalFaceShiftsByAscentAndHalfHeight) {
  Fixture f;
  f.rasterizer.SetFace("@Vertical");
  f.rasterizer.SetHeight(11);  // ascent 8 in the fake
  fake_glyph_t g = MakeGlyph(1, 8, [](int, int) -> unsigned char { return 1; });
  g.gm.originX = 24;
  g.gm.cellIncY = 88;
  f.source->glyphs['v'] = g;
  // A face name starting with "@" lays out vertically. x is 24 / 8 = 3 moved left by the ascent of
  // 8. verticalAdjust is -11 / 2, truncated to -5. The baseline shift becomes 0, and cellIncY 88
  // gives advanceY 11.
  const GlyphData d = f.rasterizer.Rasterize('v');
  EXPECT_EQ(d.x, 3 - 8);
  EXPECT_EQ(d.verticalAdjust, -5);
  EXPECT_EQ(d.baselineAdjust, 0);
  EXPECT_EQ(d.advanceX, 10);
  EXPECT_EQ(d.advanceY, 11);
  EXPECT_EQ(d.lineHeight, 11);
}

TEST(GlyphRasterizer, MetricsAreReadAgainAfterFaceOrHeightChanges) {
  Fixture f;
  // Metrics are read once on first use and then reused. Changing the height or setting any face,
  // even the same one, makes them read again; bold and colour do not.
  f.rasterizer.Rasterize('x');
  f.rasterizer.Rasterize('x');
  EXPECT_EQ(f.source->metricsReads, 1);
  f.rasterizer.SetHeight(22);
  EXPECT_EQ(f.rasterizer.Rasterize('x').lineHeight, 22);
  EXPECT_EQ(f.source->metricsReads, 2);
  f.rasterizer.SetFace("\xA3\xCD\xA3\xD3");  // the same face twice still refreshes
  f.rasterizer.Rasterize('x');
  f.rasterizer.SetFace("\xA3\xCD\xA3\xD3");
  f.rasterizer.Rasterize('x');
  EXPECT_EQ(f.source->metricsReads, 4);
  f.rasterizer.SetBold(true);
  f.rasterizer.SetColor(1);
  f.rasterizer.Rasterize('x');
  EXPECT_EQ(f.source->metricsReads, 4);
  EXPECT_EQ(f.source->selected, nullptr) << "the font is selected only during a call";
}

TEST(GlyphRasterizer, FirstSetterCreatesTheDefaultState) {
  Fixture f;
  // SetColor is the first setter called, so the face and height the source is later asked for are
  // the defaults it set up.
  f.rasterizer.SetColor(0xABCDEF);
  const GlyphData d = f.rasterizer.Rasterize('x');
  EXPECT_EQ(f.source->lastFace, "\x4D\x53\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
  EXPECT_EQ(f.source->lastHeight, 10);
  EXPECT_EQ(d.color, 0xABCDEFu);
}

TEST(GlyphRasterizer, RendererFailuresThrowAndLeaveTheStateUsable) {
  struct Case {
    bool failQuery, failFetch;
    const char* message;
  };
  // Each failing renderer step throws windows_error with its own message and code 5.
  const Case cases[] = {
      {true, false, "GlyphRasterizer::impl::Rasterize:114"},
      {false, true, "GlyphRasterizer::impl::Rasterize:142"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.source->glyphs['e'] = MakeGlyph(1, 8, [](int, int) -> unsigned char { return 0xFF; });
    f.source->failQuery = c.failQuery;
    f.source->failFetch = c.failFetch;
    try {
      f.rasterizer.Rasterize('e');
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const sdk::debug::windows_error& e) {
      EXPECT_STREQ(e.what(), c.message);
      EXPECT_EQ(e.GetCode(), 5u);
    }
    // Even after a throw no font stays selected on the source, and once the flags are cleared the
    // next call succeeds.
    EXPECT_EQ(f.source->selected, nullptr);
    f.source->failQuery = f.source->failFetch = false;
    EXPECT_TRUE(f.rasterizer.Rasterize('e').glyph.IsValid());
  }
}

TEST(GlyphComposer, AppendRasterizesEveryCodeInOrder) {
  auto source = std::make_shared<FakeGlyphSource>();
  sdk::graphic::GlyphComposer composer(source);
  // A two-byte character becomes one code with the lead byte high, so 中 gives 0xD6D0; \n and \r
  // stay as codes 10 and 13.
  composer.Append("A中\n\r");
  // Empty and null texts append nothing.
  composer.Append("");
  composer.Append(nullptr);
  std::vector<int> codes;
  for (const GlyphData& d : composer.glyphs) codes.push_back(d.code);
  EXPECT_EQ(codes, (std::vector<int>{0x41, 0xD6D0, 10, 13}));

  // A failure keeps the records appended before it.
  composer.Clear();
  source->glyphs['B'] = MakeGlyph(1, 8, [](int, int) -> unsigned char { return 0xFF; });
  source->glyphs['B'].gm.cellIncX = 0;
  // The fake has no glyph for 'A', so it still appends while fetches fail. 'B' has rows, so its
  // fetch throws after the 'A' of "AB" was appended, which leaves 2 records.
  composer.AppendChar('A');
  source->failFetch = true;
  EXPECT_THROW(composer.Append("AB"), sdk::debug::windows_error);
  EXPECT_EQ(composer.glyphs.size(), 2u);
}
