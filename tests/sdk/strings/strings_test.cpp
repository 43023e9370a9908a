/*
 * Pins the byte-level behaviour of the string helpers: trimming, cutting one token off a text,
 * splitting into tokens and into lines, printf-style formatting, and the two ordering functors
 * used as map comparators. Each test runs a table of cases through one function and prints the
 * input on failure, so a failing row names itself. The cases show that the helpers work byte by
 * byte, so a trail byte of a double-byte character can act as a separator, while str_lessi steps
 * over a lead byte and its trail.
 */
#include "strings/Strings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using sdk::strings::CutToken;
using sdk::strings::Split;
using sdk::strings::SplitLines;
using sdk::strings::Trim;
using strings_t = std::vector<std::string>;

// Only space, tab, CR, LF, VT and FF are stripped; bytes from 0x80 up stay at either edge, as the
// last two cases show.
TEST(Strings, TrimStripsTheSixWhiteSpaceBytesOnly) {
  const struct {
    std::string text, expected;
  } cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"\v\fa b\r\n", "a b"},
      {"\xA1\xA1text\xA1\xA1", "\xA1\xA1text\xA1\xA1"},  // full-width spaces stay
      {" \x80x\xFF ", "\x80x\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Trim(c.text), c.expected) << c.text;
}

// The token is the text before the first byte from the separator set, trimmed, and `text` becomes
// what follows that byte, trimmed; with no separator in the text the whole text is the token,
// untrimmed, and the rest is empty.
TEST(Strings, CutTokenRules) {
  const struct {
    std::string text, separators, token, rest;
  } cases[] = {
      {"word  rest of line", " \t", "word", "rest of line"},
      {"word", " \t", "word", ""},
      {"  no separator here  ", ",", "  no separator here  ", ""},  // untrimmed
      {" a = b ", "=", "a", "b"},
      {"=b", "=", "", "b"},                // separator at the front
      {"a : : b", ":", "a", ": b"},        // only the first separator is cut
      {"x", "", "x", ""},                  // empty separator set
      {"", " ", "", ""},
      {"\x95\x5C" "a", "\\", "\x95", "a"},  // byte-wise: a trail byte separates too
  };
  // A copy, because CutToken rewrites its argument to the rest.
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(CutToken(text, c.separators), c.token) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

// Every case behaves as repeated CutToken until the rest is empty: "a ,b" cuts "a" at the space,
// leaving ",b", which cuts "" at the comma, then "b"; so "a," ends after "a" with no empty token,
// while ",a" starts with one.
TEST(Strings, SplitTokens) {
  const struct {
    std::string text, separators;
    strings_t tokens;
  } cases[] = {
      {"a b", " \t", {"a", "b"}},
      {"a  b", " \t", {"a", "b"}},
      {" a , b ", ",", {"a", "b"}},
      {"a,,b", ",", {"a", "", "b"}},
      {",a", ",", {"", "a"}},
      {"a,", ",", {"a"}},
      {"a , ", ",", {"a"}},
      {"a ,b", " ,", {"a", "", "b"}},
      {"  a  ", ",", {"  a  "}},
      {"", ",", {}},
      {"[x]", "[]", {"", "x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text, c.separators), c.tokens) << c.text;
}

// Lines end at LF, a CR before it is removed by the trimming, and a final line break adds no empty
// line: "a\n\n" gives "a" and one empty line.
TEST(Strings, SplitLinesTrimsEachLine) {
  const struct {
    std::string text;
    strings_t lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"", {}},
      {"  x  \n\ty", {"x", "y"}},
      {"a\n\n", {"a", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

// The 5000-byte argument shows that no fixed buffer cuts the result, and a %c of 0 ends the result
// at that byte.
TEST(Strings, FormatHasNoLengthLimitAndStopsAtANul) {
  const std::string long_text(5000, 'x');
  EXPECT_EQ(sdk::strings::Format("[%s]%d", long_text.c_str(), 42), "[" + long_text + "]42");
  EXPECT_EQ(sdk::strings::Format("ab%ccd", 0), "ab");
  EXPECT_EQ(sdk::strings::Format("%d (0x%08X)", -2005532222, 0x887601C2u),
            "-2005532222 (0x887601C2)");
}

// Plain byte order: upper case sorts before lower, a prefix before its extensions, and bytes
// compare unsigned, so 0x81 follows 'a'; texts equal up to an embedded NUL are equivalent both
// ways.
TEST(Strings, StrLessIsByteOrderUpToTheFirstNul) {
  const sdk::strings::str_less less;
  EXPECT_TRUE(less("Zeta", "alpha"));
  EXPECT_TRUE(less("ab", "abc"));
  EXPECT_TRUE(less("a", "\x81"));  // bytes compare unsigned
  const std::string x("a\0b", 3), y("a\0c", 3);
  EXPECT_FALSE(less(x, y));
  EXPECT_FALSE(less(y, x));
}

// Single-byte letters fold to upper case, which is why '_' (0x5F) sorts after 'Z' (0x5A) and '['
// just after it; a trail byte after a lead byte is not folded, but a letter after a double-byte
// character is.
TEST(Strings, StrLessiFoldsSingleByteLettersOnly) {
  const sdk::strings::str_lessi less;
  const struct {
    std::string a, b;
    int order;  // -1: a first, 0: one key, 1: b first
  } cases[] = {
      {"IMG", "img", 0},
      {"zeta", "_init", -1},       // "_" sorts after every letter
      {"Zeta", "[x", -1},
      {"abc", "ABD", -1},
      {"ab", "AB\x81", -1},        // a proper prefix first
      {"\x81\x61", "\x81\x41", 1},  // trail bytes "a" and "A" are not folded
      {"\xB0\x61x", "\xB0\x61X", 0},  // a letter after a double-byte character is
      {"\xB0\xA1z", "\xB0\xA1Z", 0},
      {"\x81", "a", 1},            // 0x81 above "A"
  };
  // Each pair is checked both ways round, so an equivalent pair must be false in both directions,
  // and EqualsNoCase must agree with the functor.
  for (const auto& c : cases) {
    EXPECT_EQ(less(c.a, c.b), c.order < 0) << c.a << " / " << c.b;
    EXPECT_EQ(less(c.b, c.a), c.order > 0) << c.a << " / " << c.b;
    EXPECT_EQ(sdk::strings::EqualsNoCase(c.a, c.b), c.order == 0) << c.a << " / " << c.b;
  }
  // "IMG" and "img" are one key here: the second assignment finds the first entry and replaces its
  // value with 2 while the key keeps its first spelling; "_init" sorts last.
  std::map<std::string, int, sdk::strings::str_lessi> table;
  table["IMG"] = 1;
  table["img"] = 2;
  table["_init"] = 3;
  table["zeta"] = 4;
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.begin()->second, 2);
  EXPECT_EQ(table.rbegin()->first, "_init");
}

}  // namespace
