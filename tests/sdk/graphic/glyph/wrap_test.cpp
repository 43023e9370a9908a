// Line breaking over records with given advances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphic/glyph/GlyphComposer.h"
#include "strings/Strings.h"

using sdk::graphic::GlyphComposer;
using sdk::graphic::GlyphData;

namespace {

// One record per character of a CP936 text, every advance `advance`, except
// that a character listed in `wide` takes the advance given there.
void Fill(GlyphComposer& composer, const std::string& text, int advance, const std::vector<int>& advances = {}) {
  // i counts characters, not bytes: ToCharCodes turns each double-byte character into one code, so
  // advances[1] belongs to 「 in "A「AAAAAA".
  int i = 0;
  for (char16_t code : sdk::strings::ToCharCodes(text)) {
    GlyphData d;
    d.code = code;
    d.advanceX = i < static_cast<int>(advances.size()) ? advances[i] : advance;
    // Every text record gets lineHeight 20, which keeps it apart from the all-zero break entries.
    d.lineHeight = 20;
    composer.glyphs.push_back(d);
    ++i;
  }
}

bool IsBreakEntry(const GlyphData& d) {
  // A break inserted by Wrap is a code-13 record with every other field zero and no image; a \r
  // from the text keeps lineHeight 20 and renders as itself.
  return d.code == 13 && d.lineHeight == 0 && d.advanceX == 0 && d.advanceY == 0 && d.x == 0 && d.y == 0 &&
         d.color == 0 && d.verticalAdjust == 0 && d.baselineAdjust == 0 && !d.glyph.IsValid();
}

// The list back as text, a break entry written as "|".
std::string Render(const GlyphComposer& composer) {
  std::string out;
  for (const GlyphData& d : composer.glyphs) {
    if (IsBreakEntry(d)) {
      out += '|';
    } else if (d.code > 0xFF) {
      out += static_cast<char>(d.code >> 8);
      out += static_cast<char>(d.code & 0xFF);
    } else {
      out += static_cast<char>(d.code);
    }
  }
  return out;
}

struct WrapCase {
  const char* name;
  const char* text;
  int lineWidth;
  std::vector<int> advances;  // per character; 10 where not given
  const char* expected;
};

}  // namespace

TEST(GlyphWrap, BreaksByWidthAndRules) {
  // With 10-pixel advances a break goes before the character that would push the line past
  // lineWidth; at 35 the fourth A would reach 40. Stops and commas may hang past the width.
  // Openers may not end a line. Closers and ？ may not start one, so they pull the previous
  // character along. Doubled ellipses and dashes stay together. A character alone on an empty line
  // is kept. A width of 0 or less disables wrapping.
  const WrapCase cases[] = {
      {"no width", "AAAAAAAAAA", 0, {}, "AAAAAAAAAA"},
      {"negative width", "A「AAAAAA", -5, {}, "A「AAAAAA"},
      {"lines of three", "AAAAAAAAAA", 35, {}, "AAA|AAA|AAA|A"},
      {"exact fit", "AAAA", 40, {}, "AAAA"},
      {"one past", "AAAAA", 40, {}, "AAAA|A"},
      {"over-wide alone", "AWA", 30, {10, 50, 10}, "A|W|A"},
      {"over-wide first", "WA", 30, {50, 10}, "W|A"},
      {"opener first of line stays", "「A", 15, {}, "「|A"},
      {"hanging stop", "AAA。A", 30, {}, "AAA。|A"},
      {"hanging comma", "AA，、A", 20, {}, "AA，、|A"},
      {"opener moves on", "A「A", 25, {}, "A|「A"},
      {"closer takes one along", "AA」A", 25, {}, "A|A」|A"},
      {"doubled ellipsis kept", "A……A", 25, {}, "A|……|A"},
      {"mixed ellipsis split", "A…‥A", 25, {}, "A…|‥A"},
      {"doubled dash kept", "A――A", 25, {}, "A|――|A"},
      {"doubled Chinese dash kept", "A——A", 25, {}, "A|——|A"},
      {"closer after overflowing hanging", "AAA。」", 30, {}, "AAA。|」"},
      {"look-ahead sees a line end", "A「\nA", 25, {}, "A|「\nA"},
      {"line feed resets", "AA\nAA\rAA", 25, {}, "AA\nAA\rAA"},
      {"zero advance at line start", "xW", 15, {0, 20}, "xW"},
      {"question mark may not start", "AA？", 25, {}, "A|A？"},
      {"no rule, no look-ahead break", "AAB", 25, {}, "AA|B"},
  };
  for (const WrapCase& c : cases) {
    GlyphComposer composer;
    composer.lineWidth = c.lineWidth;
    Fill(composer, c.text, 10, c.advances);
    // Wrap inserts break records into glyphs in place.
    composer.Wrap();
    EXPECT_EQ(Render(composer), c.expected) << c.name;
  }
}

TEST(GlyphWrap, TablesHoldTheSystemCodePagePunctuation) {
  struct Table {
    bool (*test)(unsigned short);
    const char* chars;
    std::size_t count;
  };
  const Table tables[] = {
      {&GlyphComposer::IsHangingChar, "、。，．", 4},
      {&GlyphComposer::IsNoLineEndChar, "（〔［｛〈《「『【‘“", 11},
      {&GlyphComposer::IsNoLineStartChar, "）〕］｝〉》」』】’”ゝゞヽヾ々？！：；", 20},
      {&GlyphComposer::IsNoSplitChar, "…‥―—", 4},
  };
  for (const Table& t : tables) {
    // The count check shows that every entry is a single double-byte code in the source encoding.
    const std::u16string codes = sdk::strings::ToCharCodes(t.chars);
    EXPECT_EQ(codes.size(), t.count) << t.chars;
    for (char16_t code : codes) {
      EXPECT_GT(code, 0xFF);
      EXPECT_TRUE(t.test(code)) << std::hex << static_cast<int>(code);
    }
    // ASCII letters, line feed, carriage return, a lone lead byte and an ordinary CJK character
    // belong to no table.
    for (unsigned short other : {0x41, 0x0A, 0x0D, 0x81, 0xB0A1 /* 啊 */})
      EXPECT_FALSE(t.test(other)) << std::hex << other;
  }
  EXPECT_TRUE(GlyphComposer::IsHangingChar(0xA1A3));   // 。 in CP936
  EXPECT_FALSE(GlyphComposer::IsHangingChar(0x8142));  // 。 in code page 932
  EXPECT_FALSE(GlyphComposer::IsHangingChar(0x3002));  // 。 in Unicode
}
