#include "strings/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace sdk::strings;

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(CodePage, LeadBytes) {
  EXPECT_FALSE(IsLeadByte(0x80));
  EXPECT_TRUE(IsLeadByte(0x81));
  EXPECT_TRUE(IsLeadByte(0xFE));
  EXPECT_FALSE(IsLeadByte(0xFF));
  EXPECT_FALSE(IsLeadByte('\\'));
}

TEST(CodePage, CharCodes) {
  const struct {
    std::string text;
    std::u16string codes;
  } cases[] = {
      {"A\xB0\xA1\x80", {u'A', 0xB0A1, 0x80}},
      {"A\xB0", {u'A', 0xB000}},  // a lead byte at the end takes 0 as its trail
      {"\xFF\x95\x5C", {0xFF, 0x955C}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToCharCodes(c.text), c.codes);
}

TEST(CodePage, WideConversionRoundTrips) {
  const std::string text = "A\xD6\xD0\xCE\xC4";  // "A中文" in CP936
  EXPECT_EQ(ToWide(text), u"A中文");
  EXPECT_EQ(FromWide(u"A中文"), text);
  EXPECT_EQ(ToWide("ab\xD6"), u"");  // cut double-byte character: conversion fails
  EXPECT_EQ(FromWide(u"\U0001F600"), "");  // no CP936 form
  EXPECT_EQ(ToWide(""), u"");
}

TEST(CodePage, Utf8ConversionsReplaceWhatTheyCannotConvert) {
  EXPECT_EQ(ToUtf8("\xD6\xD0"), Utf8(u8"中"));
  EXPECT_EQ(ToUtf8("a\xFF" "b\xD6"), Utf8(u8"a\uFFFDb\uFFFD"));
  EXPECT_EQ(FromUtf8(Utf8(u8"中x\U0001F600y")), "\xD6\xD0x?y");
  std::string out = "kept";
  EXPECT_FALSE(TryFromUtf8(Utf8(u8"\U0001F600"), out));
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(TryFromUtf8(Utf8(u8"中"), out));
  EXPECT_EQ(out, "\xD6\xD0");
}

TEST(CodePage, FileSystemPathsTurnSingleByteBackslashesIntoSlashes) {
  EXPECT_EQ(ToFileSystemPath("data\\image\\a.png"), "data/image/a.png");
  // 0x95 0x5C is one character whose trail byte is a backslash: kept whole.
  const std::string path = "d\\\x95\x5C\\x";
  EXPECT_EQ(ToFileSystemPath(path), "d/" + ToUtf8("\x95\x5C") + "/x");
  EXPECT_EQ(ToUtf8("\x95\x5C").find('\\'), std::string::npos);
}

// Every name the file system can hold comes back byte for byte from its
// spelling inside the system; a name with a CP936 spelling keeps exactly that
// spelling, and text for a person shows the name as the file system spells
// it. The kept codes are counted by hand: byte 0x80 + n is the n-th code of
// 0xAAA1..0xAAFE, 0xABA1.. (94 a row), the backslash the 129th.
TEST(CodePage, FileSystemNamesComeBackByteForByte) {
  const struct {
    const char* what;
    std::string bytes;     // as the file system holds the name
    std::string spelled;   // inside the system; "": only the round trip is pinned
    std::string readable;  // for a person; "": the name itself
  } cases[] = {
      {"ASCII", "data", "data", ""},
      {"UTF-8 with a CP936 spelling", Utf8(u8"café 游戏"), "caf\xA8\xA6 \xD3\xCE\xCF\xB7", ""},
      {"a single-byte CP936 spelling", Utf8(u8"€"), "\x80", ""},
      {"UTF-8 without one", Utf8(u8"jörg"), "j\xAA\xE4\xAA\xD7rg", ""},
      {"Hangul", Utf8(u8"한국어"), "", ""},
      {"an emoji", Utf8(u8"🎮 games"), "\xAB\xB3\xAA\xC0\xAA\xAF\xAA\xCF games", ""},
      {"a tag character, which iconv's CP936 drops", Utf8(u8"a\U000E0041"), "", ""},
      {"a user-defined code of its own", Utf8(u8"\uE000"), "\xAB\xB1\xAA\xA1\xAA\xA1", ""},
      {"mixed", Utf8(u8"Spielstände/存档ß"), "", ""},
      {"a byte that is no UTF-8", "a\xFF", "a\xAB\xC2", Utf8(u8"a\uFFFD")},
      {"an overlong form", "\xC0\xAF", "\xAA\xE1\xAA\xD0", Utf8(u8"\uFFFD\uFFFD")},
      {"a cut character", "\xE6\xB8x", "", Utf8(u8"\uFFFD\uFFFDx")},
      {"a lone lead byte at the end", "ab\xE4", "ab\xAB\xA7", Utf8(u8"ab\uFFFD")},
      {"a backslash, which the system takes for a separator", "a\\b", "a\xAB\xC3" "b", ""},
      {"every byte but NUL and the separator", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = c.bytes;
    if (bytes.empty())
      for (int b = 1; b < 256; ++b)
        if (b != '/') bytes += static_cast<char>(b);
    const std::string spelled = FromFileSystem(bytes);
    EXPECT_EQ(ToFileSystemPath(spelled), bytes);
    if (!c.spelled.empty()) {
      EXPECT_EQ(spelled, c.spelled);
    }
    if (!c.bytes.empty()) {
      EXPECT_EQ(ToUtf8(spelled), c.readable.empty() ? bytes : c.readable);
    }
  }
  // In a path the separators stay separators, and the kept codes keep their
  // bytes whatever stands beside them.
  const std::string path = Utf8(u8"游/jörg/x"), text = Utf8(u8"ö游\uFFFD");
  EXPECT_EQ(ToFileSystemPath("\xD3\xCE\\j\xAA\xE4\xAA\xD7rg/x"), path);
  EXPECT_EQ(ToUtf8("\xAA\xE4\xAA\xD7\xD3\xCE\xAA\xE4"), text);
}

}  // namespace
