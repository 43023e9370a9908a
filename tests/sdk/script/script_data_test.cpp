/*
 * Tests ScriptData::Parse, which turns source text into one normalised line per source line. Plain
 * text becomes ". " plus the trimmed text. A "." or "?" command loses the blanks after its mark,
 * with "?" written as ".? ". Blank, comment and label lines become empty strings but keep their
 * index. Parse also builds the label index used by FindLabel, checks brace nesting, and records
 * the failing line in FailedLine. SertchBlockEnd scans forward from an index with depth one and
 * returns the index just past the "}" that brings the depth to zero.
 */
#include "script/ScriptData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_test_support.h"

namespace {

using sdk::script::ScriptData;
using script_test::ErrorOf;

std::vector<std::string> LinesOf(const ScriptData& data) {
  std::vector<std::string> lines;
  for (int i = 0; i < data.GetSize(); ++i) lines.push_back(data.Get(i));
  return lines;
}

TEST(ScriptData, Normalisation) {
  struct parse_case_t {
    std::string source;
    std::vector<std::string> lines;
  };
  const parse_case_t cases[] = {
      {"", {}},
      {"Hello\n", {". Hello"}},
      {"a\r\nb\r\n", {". a", ". b"}},
      {" \t \n;comment\n#label\n", {"", "", ""}},
      {".\n?\n", {".", ".? "}},
      {". img bg\n.img bg ; note\n", {".img bg", ".img bg ; note"}},
      {"?  RESULT = 1\n", {".? RESULT = 1"}},
      {"\tHello there.  \n", {". Hello there."}},
      {"\xA1\xA1text\xA1\xA1\n", {". \xA1\xA1text\xA1\xA1"}},  // a double-byte blank stays
      {"{  \n}\n", {"{", "}"}},
  };
  for (const auto& c : cases) {
    // A fresh object for each case, so no state carries over between parses.
    ScriptData data;
    data.Parse(c.source);
    EXPECT_EQ(LinesOf(data), c.lines) << c.source;
  }
}

TEST(ScriptData, WorkedExample) {
  ScriptData data;
  data.Parse("; opening scene\n#start\n. img bg01\n?  RESULT = 1\n.if RESULT == 1\n{\n"
             "\tHello there.  \n}\n\n.goto #start\n");
  EXPECT_EQ(LinesOf(data), (std::vector<std::string>{"", "", ".img bg01", ".? RESULT = 1", ".if RESULT == 1",
                                                      "{", ". Hello there.", "}", "", ".goto #start"}));
  // The label resolves to index 1, even though that line's text is now empty.
  EXPECT_EQ(data.FindLabel("start"), 1);
  EXPECT_EQ(data.SertchBlockEnd(6), 8);
}

TEST(ScriptData, Labels) {
  ScriptData data;
  data.Parse("#start\n#\n#start ; go\n#Start\nx\n#start\n");
  // "#start" stands at 0 and 5; the later one replaces the earlier.
  EXPECT_EQ(data.FindLabel("start"), 5);  // the later one wins
  EXPECT_EQ(data.FindLabel(""), 1);
  // Text after a label name, ";" included, stays part of the name.
  EXPECT_EQ(data.FindLabel("start ; go"), 2);
  EXPECT_EQ(data.FindLabel("Start"), 3);
  EXPECT_EQ(ErrorOf([&] { data.FindLabel("START"); }), "找不到阶层");
}

// Each block error names the line at fault: the brace line holding more, the
// "}" that closes nothing, the innermost "{" left open.
TEST(ScriptData, BlockErrors) {
  const struct {
    const char* source;
    const char* message;
    int line;
  } cases[] = {
      {"{ ; open\n}\n", "不正确的区块描述", 0},
      {"{\n}}\n", "不正确的区块描述", 1},
      {"}\n{\n", "区块阶层不正确", 0},
      {"{\n{\n}\n", "区块未关闭", 0},
      {"x\n{\n{\n}\n{\ny\n", "区块未关闭", 4},
  };
  for (const auto& c : cases) {
    ScriptData data;
    EXPECT_EQ(data.FailedLine(), -1);
    EXPECT_EQ(ErrorOf([&] { data.Parse(c.source); }), c.message) << c.source;
    EXPECT_EQ(data.FailedLine(), c.line) << c.source;
    // A successful parse resets FailedLine to -1.
    data.Parse("{\n}\n");
    EXPECT_EQ(data.FailedLine(), -1) << c.source;
  }
}

TEST(ScriptData, SertchBlockEnd) {
  ScriptData data;
  // 0 x, 1 {, 2 a, 3 {, 4 b, 5 }, 6 c, 7 }, 8 y, 9 {, 10 }
  data.Parse("x\n{\na\n{\nb\n}\nc\n}\ny\n{\n}\n");
  // Index 3 is an inner "{": it raises the depth to two, "}" at 5 lowers it to one, and "}" at 7
  // reaches zero, so the result is 8.
  const std::pair<int, int> cases[] = {{2, 8}, {4, 6}, {3, 8}, {5, 6}, {6, 8}, {7, 8}, {10, 11}};
  for (const auto& [index, end] : cases) EXPECT_EQ(data.SertchBlockEnd(index), end) << index;
  // From these indices the braces never bring the depth to zero before the last line, so no end is
  // found.
  for (int index : {0, 1, 8, 9}) EXPECT_EQ(ErrorOf([&] { data.SertchBlockEnd(index); }), "找不到区块终端") << index;
  // An index equal to the size fails on the bounds check, with a different error from a missing
  // end.
  EXPECT_EQ(ErrorOf([&] { data.SertchBlockEnd(11); }), "ScriptData::SertchBlockEnd:115");
  EXPECT_EQ(ErrorOf([&] { data.Get(11); }), "ScriptData::Get:40");
  EXPECT_EQ(ErrorOf([&] { data.Get(-1); }), "ScriptData::Get:40");
}

}  // namespace
