// goto, load, call and return: their effect on the call stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ScriptError.h"
#include "stream/StreamBuffer.h"
#include "script_test_support.h"

namespace {

using script_test::Engine;
using script_test::Lines;
using script_test::Recorder;
using script_test::ScriptMessage;

// The call stack as "name [n]" texts, bottom first, read from the record.
std::vector<std::string> Stack(Engine& engine) {
  sdk::stream::buffer_io record;
  engine.SaveState(record);
  record.SetPos(11);
  int count = 0;
  record.Read(&count, 4);
  std::vector<std::string> frames;
  for (int i = 0; i < count; ++i) frames.push_back(sdk::stream::ReadString(record));
  return frames;
}

// A: index 4 holds the word under test; L at index 9.
// B: label L at index 6.
class ScriptJump : public ::testing::Test {
protected:
  void SetUp() override {
    engine.scripts["B"] = Lines("b0 / b1 / b2 / b3 / b4 / b5 / #L / b7 / .return / b9");
  }
  void Start(const std::string& word) {
    engine.scripts["A"] = Lines("a0 / a1 / a2 / a3 / " + word + " / a5 / a6 / a7 / .return / #L / a10");
    engine.Load("A");
    for (int i = 0; i < 4; ++i) engine.Next();
  }
  Engine engine;
  Recorder rec;
};

TEST_F(ScriptJump, StackEffects) {
  struct jump_case_t {
    const char* word;
    std::vector<std::string> after;
  };
  const jump_case_t cases[] = {
      {".goto #L", {"A [10]"}},
      {".load B", {"B [1]"}},
      {".call B", {"A [5]", "B [1]"}},
      {".call B#L", {"A [5]", "B [7]"}},
      {".call  B # L ", {"A [5]", "B [7]"}},
      {".call #L", {"A [5]", "A [10]"}},
      {".call # L", {"A [5]", "A [10]"}},
  };
  for (const auto& c : cases) {
    Start(c.word);
    engine.Run();
    EXPECT_EQ(Stack(engine), c.after) << c.word;
  }
}

TEST_F(ScriptJump, LoadReplacesTheWholeStack) {
  engine.scripts["A"] = Lines("a0 / .call B");
  engine.scripts["C"] = Lines(".load B");
  engine.Load("A");
  engine.Next();
  engine.Run();
  engine.Call("C");
  engine.Run();
  EXPECT_EQ(Stack(engine), (std::vector<std::string>{"B [1]"}));
}

TEST_F(ScriptJump, ReturnResumesTheCallerAfterTheCall) {
  // P -> Q -> R, then return in R and in Q.
  engine.scripts["P"] = Lines(".call Q / p after");
  engine.scripts["Q"] = Lines(".call R / .return");
  engine.scripts["R"] = Lines(".return");
  engine.Load("P");
  engine.Run();
  engine.Run();
  EXPECT_EQ(Stack(engine), (std::vector<std::string>{"P [1]", "Q [1]", "R [1]"}));
  engine.Run();
  EXPECT_EQ(Stack(engine), (std::vector<std::string>{"P [1]", "Q [2]"}));
  engine.Run();
  EXPECT_EQ(Stack(engine), (std::vector<std::string>{"P [2]"}));
  engine.Run();
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"p after"}));
}

TEST_F(ScriptJump, SelfCallSharesTheReadLog) {
  engine.scripts["main"] = Lines(".call #menu / after /  / #menu / in menu / .return");
  engine.Load("main");
  engine.Run();  // the copy stands on the label
  engine.Run();  // passes the label, runs "in menu", then returns
  engine.Run();  // main goes on after the call line
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"in menu", "after"}));
  EXPECT_EQ(Stack(engine), (std::vector<std::string>{"main [4]"}));
  engine.Next();
  EXPECT_TRUE(engine.IsRead());  // read in the copy, counted for main
}

// Blanks between "#" and a label's name are no part of it: ".goto #end"
// reaches "#  end".
TEST_F(ScriptJump, LabelNameIsTrimmedAfterTheHash) {
  engine.scripts["A"] = Lines(".goto #end / skipped / #  end\t / reached / .goto #start / #\tstart");
  engine.Load("A");
  EXPECT_NO_THROW(engine.RunAll());
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"reached"}));
  EXPECT_FALSE(engine.IsRunning());
}

// Each failure: the error, the stack it leaves, and whether the step can go
// on past the failed line (only where the frame still stands on it or on the
// next line, with the stack as it was).
TEST_F(ScriptJump, Failures) {
  struct failure_case_t {
    const char* word;
    const char8_t* logged;
    std::vector<std::string> after;
    bool resumes;
  };
  const failure_case_t cases[] = {
      {".goto start", u8"(不正确的参数（.goto）)", {"A [5]"}, true},
      {".goto", u8"(不正确的参数（.goto）)", {"A [5]"}, true},
      {".goto # L", u8"(找不到阶层)\n\tSCRIPT_LABEL: A# L\n", {"A [5]"}, true},
      {".goto #missing", u8"(找不到阶层)\n\tSCRIPT_LABEL: A#missing\n", {"A [5]"}, true},
      {".load missing", u8"(no script missing)", {}, false},
      {".call missing", u8"(no script missing)", {"A [5]"}, true},
      // A call whose label is not found pushes nothing.
      {".call B#missing", u8"(找不到阶层)\n\tSCRIPT_LABEL: B#missing\n", {"A [5]"}, true},
      {".call #missing", u8"(找不到阶层)\n\tSCRIPT_LABEL: A#missing\n", {"A [5]"}, true},
      {".call Empty#L", u8"(ScriptInstance::SkipToLabel:90)", {"A [5]"}, true},
      {".call", u8"(不正确的参数（.call）)", {"A [5]"}, true},
      {".call #", u8"(不正确的参数（.call）)", {"A [5]"}, true},
      {".return 1", u8"(不正确的参数（.return）)", {"A [5]"}, true},
  };
  engine.scripts["Empty"] = "";
  for (const auto& c : cases) {
    Start(c.word);
    const size_t logStart = script_test::LogText().size();
    try {
      engine.Run();
      ADD_FAILURE() << c.word;
    } catch (const sdk::script::script_error& e) {
      EXPECT_STREQ(e.what(), ScriptMessage("运行中止").c_str()) << c.word;
      EXPECT_EQ(e.SCRIPT_LINE, "A [5]") << c.word;
      EXPECT_EQ(e.SCRIPT_CODE, c.word) << c.word;
    }
    EXPECT_EQ(Stack(engine), c.after) << c.word;
    EXPECT_TRUE(script_test::Logged(c.logged, logStart)) << c.word;
    EXPECT_EQ(engine.CanResume(), c.resumes) << c.word;
    // An empty stack after a failed load is no end of the scripts.
    EXPECT_FALSE(engine.HasEnded()) << c.word;
  }
}

// A return from the last script is the story's natural end: it leaves the
// step as the scripts' end ("終端", naming the return line), as running out
// of the last script does, and not as a failed line.
TEST_F(ScriptJump, ReturnFromTheBottomFrameEndsTheScripts) {
  Start(".return");
  const size_t logStart = script_test::LogText().size();
  try {
    engine.Run();
    ADD_FAILURE() << "no end";
  } catch (const sdk::script::script_error& e) {
    EXPECT_STREQ(e.what(), ScriptMessage("終端").c_str());
    EXPECT_EQ(e.SCRIPT_LINE, "A [5]");
    EXPECT_EQ(e.SCRIPT_CODE, "");
  }
  EXPECT_FALSE(engine.IsRunning());
  EXPECT_TRUE(engine.HasEnded());
  EXPECT_FALSE(engine.CanResume());
  EXPECT_EQ(script_test::LogText().size(), logStart);  // the step logged nothing
  EXPECT_EQ(script_test::ErrorOf([&] { engine.Next(); }), ScriptMessage("空数据"));
}

}  // namespace
