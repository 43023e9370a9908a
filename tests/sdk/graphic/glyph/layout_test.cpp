// Line layout: positions, line steps and justification.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "graphic/glyph/GlyphComposer.h"

using sdk::graphic::GlyphComposer;
using sdk::graphic::GlyphData;
using sdk::graphic::GlyphList;

namespace {

// The defaults describe a plain glyph: advance 10, line height 20 and baseline 15, so an unmoved
// first glyph lands at (0, 15).
struct rec_t {
  int code = 'A';
  int x = 0;
  int y = 0;
  int advanceX = 10;
  int advanceY = 0;
  int lineHeight = 20;
  int baselineAdjust = 15;
  int verticalAdjust = 0;
};

GlyphData Record(const rec_t& r) {
  GlyphData d;
  d.code = r.code;
  d.x = r.x;
  d.y = r.y;
  d.advanceX = r.advanceX;
  d.advanceY = r.advanceY;
  d.lineHeight = r.lineHeight;
  d.baselineAdjust = r.baselineAdjust;
  d.verticalAdjust = r.verticalAdjust;
  return d;
}

const rec_t A{};
// Codes 10 and 13 with default metrics act as line feed and carriage return.
const rec_t LF{10};
const rec_t CR{13};
// A break entry of the line breaker: every metric 0.
const rec_t Break{13, 0, 0, 0, 0, 0, 0, 0};

// A default glyph with its own x offset, which is added to its pen position.
rec_t At(int x) {
  rec_t r;
  r.x = x;
  return r;
}

using Points = std::vector<std::pair<int, int>>;

// The (x, y) of each sprite, in list order.
Points Positions(const GlyphList& list) {
  Points out;
  for (const auto& s : list) out.emplace_back(s.x, s.y);
  return out;
}

// Records go into the composer in order. expected holds one position per output sprite, fewer than
// the records because line feeds, carriage returns and break entries produce none.
struct LayoutCase {
  const char* name;
  std::vector<rec_t> records;
  int lineWidth;
  int lineSpacing;
  Points expected;
};

}  // namespace

// Lines stack by the tallest record's line height plus lineSpacing, and each glyph sits on the
// line's largest baseline. A line of more than one glyph that ends in a carriage return or break
// entry is stretched or squeezed to lineWidth. A line ended by a line feed or by the end of the
// list is left as laid out.
TEST(GlyphLayout, PlacesLinesAndSpreadsJustifiedOnes) {
  rec_t tall = A;
  tall.lineHeight = 30;
  tall.baselineAdjust = 24;
  rec_t down = A;
  down.advanceY = 4;
  rec_t up = A;
  up.y = -12;
  rec_t vertical = A;
  vertical.verticalAdjust = -5;
  vertical.baselineAdjust = 0;
  rec_t positiveAdjusts = A;
  positiveAdjusts.verticalAdjust = 7;
  positiveAdjusts.baselineAdjust = -3;
  rec_t wide = A;
  wide.advanceX = 0;

  // With a line feed and spacing 3, the next baseline is 15 + 20 + 3 = 38. The tall record gives
  // baseline 24 and a next line at 30 + 15 = 45. Two line feeds, or a carriage return then a line
  // feed, step twice: 15 + 20 + 20 = 55. advanceY 4 drops the later glyph to 19 and the next line
  // to 39. Two glyphs of 20 squeezed into width 15 pull the second left by 5, and into width 0 by
  // 20.
  const LayoutCase cases[] = {
      {"one line, not justified", {A, up, A}, 100, 0, {{0, 15}, {10, 3}, {20, 15}}},
      {"line feed steps by height and spacing", {A, LF, A}, 100, 3, {{0, 15}, {0, 38}}},
      {"tallest record sets baseline and step", {A, tall, LF, A}, 100, 0, {{0, 24}, {10, 24}, {0, 45}}},
      {"empty line still steps", {A, LF, LF, A}, 100, 0, {{0, 15}, {0, 55}}},
      {"spare 10 over four: 0 3 6 9", {A, A, A, A, CR}, 50, 0, {{0, 15}, {13, 15}, {26, 15}, {39, 15}}},
      {"negative spare pulls together", {A, A, CR}, 15, 0, {{0, 15}, {5, 15}}},
      {"truncation toward zero", {A, A, A, At(-42), Break}, 50, 0, {{0, 15}, {13, 15}, {26, 15}, {-2, 15}}},
      {"single sprite not spread", {A, CR, A}, 80, 0, {{0, 15}, {0, 35}}},
      {"text carriage return with width 0", {A, A, CR}, 0, 0, {{0, 15}, {-10, 15}}},
      {"break entry keeps extremes", {A, A, Break, A}, 20, 0, {{0, 15}, {10, 15}, {0, 35}}},
      {"carriage return then line feed", {A, A, CR, LF, A}, 30, 0, {{0, 15}, {20, 15}, {0, 55}}},
      {"vertical adjust moves line left", {vertical, A}, 100, 0, {{-5, 15}, {5, 15}}},
      {"positive adjusts never move", {positiveAdjusts}, 100, 0, {{0, 0}}},
      {"advanceY moves later lines too", {down, A, LF, A}, 100, 0, {{0, 15}, {10, 19}, {0, 39}}},
      {"zero advances stay put", {wide, wide, A}, 100, 0, {{0, 15}, {0, 15}, {0, 15}}},
  };
  for (const LayoutCase& c : cases) {
    GlyphComposer composer;
    composer.lineWidth = c.lineWidth;
    composer.lineSpacing = c.lineSpacing;
    for (const rec_t& r : c.records) composer.glyphs.push_back(Record(r));
    GlyphList out;
    composer.Layout(out);
    EXPECT_EQ(Positions(out), c.expected) << c.name;
    // Layout consumes the pending glyphs.
    EXPECT_TRUE(composer.glyphs.empty()) << c.name;
  }
}

// Layout on nothing adds nothing. Later glyphs are appended after sprites already in the list, and
// shadow and outline are taken from the composer when Layout runs.
TEST(GlyphLayout, AppendsBehindExistingSpritesWithFlagsAtLayoutTime) {
  GlyphComposer composer;
  GlyphList out;
  composer.Layout(out);
  EXPECT_TRUE(out.empty());

  out.emplace_back(sdk::graphic::Image(), 1, 2, 0x111111u, false, false);
  GlyphData first = Record(A);
  first.color = 0xFF0000;
  first.glyph.Create(1, 2, 2);
  GlyphData second = Record(A);
  second.color = 0x00FF00;
  composer.glyphs = {first, second};
  composer.shadow = true;
  composer.outline = true;
  composer.lineSpacing = 5;
  composer.Layout(out);

  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].color, 0x111111u);
  EXPECT_EQ(out[1].color, 0xFF0000u);
  EXPECT_EQ(out[2].color, 0x00FF00u);
  EXPECT_TRUE(out[1].shadow && out[1].outline);
  EXPECT_EQ(out[1].glyph.Data(), first.glyph.Data()) << "the coverage image is shared";

  // The first Layout consumed the glyphs, so a second one adds none.
  composer.Layout(out);
  EXPECT_EQ(out.size(), 3u) << "nothing is left pending";
}
