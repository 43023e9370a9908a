// The font description and its realisation over the installed fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "debug/WindowsError.h"
#include "device/Font.h"
#include "device/FontFace.h"
#include "device/GlyphSource.h"

using sdk::device::Font;
using sdk::device::FontFace;

// Converting the Font to FontFace* realises it, and converting again returns the same face. A
// setter given the value already held keeps the realisation. A new height or face drops it, and
// the next conversion uses the new height.
TEST(Font, RealisesOnceAndAgainOnlyAfterAChange) {
  Font font("宋体", 16, 400, 0);
  EXPECT_FALSE(font.IsRealised());
  FontFace* first = font;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(static_cast<FontFace*>(font), first);

  font.SetHeight(16);
  font.SetFace("宋体");
  EXPECT_TRUE(font.IsRealised()) << "unchanged values keep the font";
  font.SetHeight(18);
  EXPECT_FALSE(font.IsRealised());
  EXPECT_EQ(static_cast<FontFace*>(font)->height, 18);
  font.SetFace("ＭＳ ゴシック");
  EXPECT_FALSE(font.IsRealised());
}

TEST(Font, FaceNameSetsCharsetAndVerticalAndIsCopiedBounded) {
  // An empty face gives charset 0. A face starting with '@' makes the font vertical, and the
  // escapement is stored as both escapement and orientation.
  Font empty("", 10, 400, 0);
  EXPECT_EQ(empty.Description().lfCharSet, 0);
  EXPECT_FALSE(empty.IsVertical());
  Font nullFace(nullptr, 10, 400, 0);
  EXPECT_EQ(nullFace.Description().lfFaceName[0], '\0');

  Font font("@宋体", 10, 400, 900);
  EXPECT_TRUE(font.IsVertical());
  EXPECT_EQ(font.Description().lfCharSet, Font::GB2312Charset);
  EXPECT_EQ(font.Description().lfEscapement, 900);
  EXPECT_EQ(font.Description().lfOrientation, 900);
  EXPECT_EQ(font.Description().lfWeight, 400);
  font.SetFace("Sans");
  EXPECT_FALSE(font.IsVertical());

  struct Case {
    std::string face;
    std::string kept;
  };
  const std::string a31(31, 'a');
  const std::string a30(30, 'a');
  // Face names are cut to 31 bytes, and the cut never splits a double-byte character. A single
  // trailing byte fits and is kept.
  const Case cases[] = {
      {a31, a31},
      {a31 + "bcdefghij", a31},
      {a30 + "中", a30},  // a double-byte character is never split
      {a30 + "\xD6", a30 + "\xD6"},
  };
  for (const Case& c : cases) {
    font.SetFace(c.face.c_str());
    EXPECT_EQ(std::string(font.Description().lfFaceName), c.kept);
    (void)static_cast<FontFace*>(font);
    font.SetFace(c.face.c_str());
    EXPECT_TRUE(font.IsRealised()) << "the same long name again changes nothing";
  }
}

TEST(Font, SystemFaceNamesResolveToTheCjkFont) {
  // Every face, the empty one included, resolves to the same installed CJK font file at height 22,
  // with ascent above descent and the two summing to 22.
  const char* faces[] = {"ＭＳ ゴシック", "宋体", "\x4D\x53\x20\x83\x53\x83\x56\x83\x62\x83\x4E", "@宋体", ""};
  for (const char* face : faces) {
    Font font(face, 22, 400, 0);
    FontFace* realised = font;
    EXPECT_NE(realised->file.find("wqy-microhei"), std::string::npos) << realised->file;
    EXPECT_EQ(realised->height, 22);
    EXPECT_EQ(realised->ascent + realised->descent, 22);
    EXPECT_GT(realised->ascent, realised->descent);
  }
}

// Height 100000 fails realisation with a windows_error carrying a nonzero code. The font stays
// unrealised, so a later height is tried afresh. A negative height is taken as an em height, which
// gives a cell height above 20.
TEST(Font, OutOfRangeHeightFailsAndCanBeRetried) {
  Font font("宋体", 100000, 400, 0);
  try {
    (void)static_cast<FontFace*>(font);
    FAIL() << "no error";
  } catch (const sdk::debug::windows_error& e) {
    EXPECT_STREQ(e.what(), "Font::operator HFONT__ *:58");
    EXPECT_NE(e.GetCode(), 0u);
  }
  EXPECT_FALSE(font.IsRealised());
  font.SetHeight(-20);  // an em height
  FontFace* face = font;
  EXPECT_GT(face->height, 20);
}
