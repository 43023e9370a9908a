#include "script/ScriptInstance.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "debug/ErrorContext.h"
#include "stream/StreamBuffer.h"
#include "script_test_support.h"

namespace {

using sdk::script::ScriptInstance;
using sdk::script::ScriptLogger;
using script_test::ErrorOf;

class ScriptFrame : public ::testing::Test {
protected:
  void SetUp() override {
    // An empty read table.
    sdk::stream::buffer_io empty;
    sdk::stream::WriteString(empty, "ReadData");
    const unsigned zero = 0;
    empty.Write(&zero, 4);
    empty.SetPos(0);
    ScriptLogger::Load(empty);
  }
};

TEST_F(ScriptFrame, LinesAndPositions) {
  ScriptInstance frame("script01", "a\n#top\n{\nb\n}\n", 0);
  EXPECT_STREQ(frame.GetLine(), ". a");
  EXPECT_EQ(frame.GetPosition(), "script01 [1]");
  frame.Next();
  frame.Next();
  frame.Next();
  frame.SkipToBlockEnd();  // from "b" inside the block
  EXPECT_EQ(frame.GetPosition(), "script01 [6]");
  EXPECT_FALSE(frame.IsValid());
  EXPECT_STREQ(frame.GetLine(), "");
  frame.Next();
  EXPECT_STREQ(frame.GetLine(), "");
  // Past the end a frame cannot jump, even to a label that exists.
  EXPECT_EQ(ErrorOf([&] { frame.SkipToLabel("top"); }), "ScriptInstance::SkipToLabel:90");
  EXPECT_EQ(ErrorOf([&] { frame.SkipToBlockEnd(); }), "ScriptInstance::SkipToBlockEnd:80");

  ScriptInstance other("x", "a\n#top\nb\n", 2);
  other.SkipToLabel("top");
  EXPECT_STREQ(other.GetLine(), "");  // the label line itself
  EXPECT_EQ(ErrorOf([&] { other.SkipToLabel("none"); }), "找不到阶层");
  EXPECT_EQ(ErrorOf([&] { other.SkipToBlockEnd(); }), "找不到区块终端");
  EXPECT_EQ(other.GetPosition(), "x [2]");  // failed moves change nothing
}

// The error names the script's line at fault.
TEST_F(ScriptFrame, ParseErrorLeavesTheConstructor) {
  try {
    ScriptInstance("bad", "a\n\n{\nb\n", 0);
    ADD_FAILURE() << "parsed";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "区块未关闭");
    EXPECT_EQ(sdk::debug::AttachedContext(e, "SCRIPT_BLOCK"), "bad [3]");
  }
}

TEST_F(ScriptFrame, ReadLinesCountOnceFlushedByACopyOrDestruction) {
  ScriptInstance frame("s", "a\nb\nc\nd\ne\n", 1);
  frame.GetLine();
  frame.Next();
  frame.Next();
  frame.GetLine();  // run [1, 3]
  EXPECT_FALSE(frame.IsRead());
  {
    ScriptInstance copy(frame, 2);  // copying flushes the shared log
    EXPECT_TRUE(copy.IsRead());
    EXPECT_TRUE(frame.IsRead());
    copy.Next();
    copy.Next();
    copy.GetLine();  // the copy records into the same log: run [4, 4]
  }
  frame.Next();
  EXPECT_TRUE(frame.IsRead());  // filed when the copy went
  frame.Next();
  EXPECT_FALSE(frame.IsRead());
  frame.GetLine();  // index 5 = the number of lines: recorded all the same
  {
    ScriptInstance copy(frame);
  }
  EXPECT_TRUE(frame.IsRead());
}

TEST_F(ScriptFrame, EmptyText) {
  ScriptInstance frame("empty", "", 0);
  EXPECT_FALSE(frame.IsValid());
  EXPECT_STREQ(frame.GetLine(), "");
}

}  // namespace
