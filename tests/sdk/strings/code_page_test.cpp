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

}  // namespace
