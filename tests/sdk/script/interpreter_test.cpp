// The interpreter: loading and stacking scripts, removing finished frames,
// positions, and the step loop.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "script/ScriptError.h"
#include "script/ScriptExecution.h"
#include "stream/StreamBuffer.h"
#include "script_test_support.h"

namespace {

using sdk::script::script_error;
using script_test::Engine;
using script_test::ErrorOf;
using script_test::Lines;
using script_test::Recorder;
using script_test::ScriptMessage;

// The script_error f throws.
script_error ScriptErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const script_error& e) {
    return e;
  }
  ADD_FAILURE() << "no script_error";
  return script_error("", "", "");
}

TEST(ScriptInterpreter, StepPassesEmptyLinesAndEndsAfterOne) {
  Engine engine;
  Recorder rec;
  engine.scripts["main"] = Lines(" /  / .cmd a / Hello /  / Next");
  engine.Load("main");
  engine.Run();
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"1:a", "Hello"}));
  EXPECT_EQ(engine.GetPosition(), "main [6]");
  engine.Run();  // the last command line: the frame moves past the end
  EXPECT_EQ(rec.seen.back(), "Next");
  EXPECT_EQ(engine.GetPosition(), "main [8]");
  EXPECT_TRUE(engine.IsRunning());
  script_error end = ScriptErrorOf([&] { engine.Run(); });  // the only frame is removed
  EXPECT_STREQ(end.what(), ScriptMessage("終端").c_str());
  EXPECT_EQ(end.SCRIPT_LINE, "main [8]");
  std::ostringstream details;
  end.Dump(details);
  EXPECT_EQ(details.str(), "\tSCRIPT_LINE: main [8]\n");
  EXPECT_FALSE(engine.IsRunning());
  EXPECT_EQ(engine.GetPosition(), "");
  for (auto* op : {+[](Engine& e) { e.Run(); }, +[](Engine& e) { e.Next(); }, +[](Engine& e) { e.IsRead(); }})
    EXPECT_EQ(ErrorOf([&] { op(engine); }), ScriptMessage("空数据"));
}

TEST(ScriptInterpreter, BlockLinesEndAStepOrArePassed) {
  Engine engine;
  Recorder rec;
  engine.scripts["main"] = Lines("{ / a / } / .cmd b / { / c / }");
  engine.Load("main");
  engine.Run();  // passes "{", runs "a", ends at "}"
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"a"}));
  EXPECT_EQ(engine.GetPosition(), "main [4]");
  engine.Run();  // "b", then "{" ends the step
  EXPECT_EQ(engine.GetPosition(), "main [6]");
  engine.Run();
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"a", "1:b", "c"}));
}

TEST(ScriptInterpreter, FailedCommandLeavesFrameBehindIt) {
  Engine engine;
  Recorder rec;
  engine.scripts["main"] = Lines("a / b / c / d / e / f / .fail  now / .cmd skipped / .cmd next");
  engine.Load("main");
  for (int i = 0; i < 6; ++i) engine.Next();
  script_error e = ScriptErrorOf([&] { engine.Run(); });
  EXPECT_STREQ(e.what(), ScriptMessage("运行中止").c_str());
  EXPECT_EQ(e.SCRIPT_LINE, "main [7]");
  EXPECT_EQ(e.SCRIPT_CODE, ".fail  now");
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"2:now"}));
  EXPECT_EQ(engine.GetPosition(), "main [8]");  // moved before the command ran
  std::ostringstream details;
  e.Dump(details);
  EXPECT_EQ(details.str(), "\tSCRIPT_LINE: main [7]\n\tSCRIPT_CODE: .fail  now\n");
  EXPECT_TRUE(script_test::Logged("(command failed)"));
  // The run loop's answer: Next once, which passes the following line too.
  engine.Next();
  engine.Run();
  EXPECT_EQ(rec.seen.back(), "1:next");
}

// After a failed line the step goes on past it, as if the line had done
// nothing: a failed command is already passed, a failed control word is
// passed now; the step still ends at the line without a command.
TEST(ScriptInterpreter, ResumeGoesOnWithTheStepPastTheFailedLine) {
  Engine engine;
  Recorder rec;
  engine.scripts["main"] = Lines("a / .fail x / b / .goto #nowhere / c / .cmd d /  / e");
  engine.Load("main");
  EXPECT_FALSE(engine.CanResume());
  EXPECT_EQ(ErrorOf([&] { engine.Resume(); }), "ScriptExecution::impl::Resume");
  EXPECT_EQ(ScriptErrorOf([&] { engine.Run(); }).SCRIPT_CODE, ".fail x");
  ASSERT_TRUE(engine.CanResume());
  EXPECT_EQ(ScriptErrorOf([&] { engine.Resume(); }).SCRIPT_CODE, ".goto #nowhere");
  ASSERT_TRUE(engine.CanResume());
  engine.Resume();
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"a", "2:x", "b", "c", "1:d"}));
  EXPECT_EQ(engine.GetPosition(), "main [8]");
  EXPECT_FALSE(engine.CanResume());  // once only
  engine.Run();
  EXPECT_EQ(rec.seen.back(), "e");
  // A failed line that is the last of its script: the step ends past it.
  engine.scripts["last"] = Lines("f / .fail y");
  engine.Load("last");
  EXPECT_THROW(engine.Run(), script_error);
  engine.Resume();
  EXPECT_EQ(rec.seen.back(), "2:y");
  EXPECT_EQ(engine.GetPosition(), "last [4]");
  EXPECT_THROW(engine.Run(), script_error);  // "終端": the end
  EXPECT_TRUE(engine.HasEnded());
}

// A command that re-entered the interpreter (a restored save, a replay) and
// then failed leaves no step to go on with, even where the new stack has the
// depth, script and line of the old one: the next step starts afresh there.
TEST(ScriptInterpreter, NoResumeAfterACommandThatReEnteredAndFailed) {
  Engine engine;
  Recorder rec;
  engine.scripts["main"] = Lines(".hook / next /  / later");
  engine.Load("main");
  sdk::stream::buffer_io record;  // main on its second line, where the hook leaves it
  engine.Next();
  engine.SaveState(record);
  ASSERT_TRUE(engine.Back());
  rec.onHook = [&](const char*) {
    record.SetPos(0);
    engine.LoadState(record);
    throw std::runtime_error("after the restore");
  };
  EXPECT_EQ(ScriptErrorOf([&] { engine.Run(); }).SCRIPT_CODE, ".hook");
  EXPECT_EQ(engine.GetPosition(), "main [2]");
  EXPECT_FALSE(engine.CanResume());
  EXPECT_EQ(ErrorOf([&] { engine.Resume(); }), "ScriptExecution::impl::Resume");
  engine.Run();
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"3:", "next"}));
}

// After the story's natural end, a stack filled again (loaded, restored or
// called) runs as any other: a failing line is wrapped as a failed line and
// the step goes on past it, and a load that fails empties the stack without
// counting as the end.
TEST(ScriptInterpreter, AfterTheEndAStackFilledAgainFailsAsAnyOther) {
  sdk::stream::buffer_io record;  // "next" at its first line
  {
    Engine saver;
    saver.scripts["next"] = "x\n";
    saver.Load("next");
    saver.SaveState(record);
  }
  const struct {
    const char* how;
    void (*fill)(Engine&, sdk::stream::buffer_io&);
  } cases[] = {
      {"Load", [](Engine& e, sdk::stream::buffer_io&) { e.Load("next"); }},
      {"LoadState",
       [](Engine& e, sdk::stream::buffer_io& r) {
         r.SetPos(0);
         e.LoadState(r);
       }},
      {"Call", [](Engine& e, sdk::stream::buffer_io&) { e.Call("next"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Engine engine;
    Recorder rec;
    engine.scripts["main"] = Lines("a / .return");
    engine.scripts["next"] = Lines(".fail x / b /  / .load missing");
    engine.Load("main");
    EXPECT_STREQ(ScriptErrorOf([&] { engine.Run(); }).what(), ScriptMessage("終端").c_str());
    ASSERT_TRUE(engine.HasEnded());
    c.fill(engine, record);
    EXPECT_FALSE(engine.HasEnded());
    EXPECT_EQ(ScriptErrorOf([&] { engine.Run(); }).SCRIPT_CODE, ".fail x");
    ASSERT_TRUE(engine.CanResume());
    engine.Resume();
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"a", "2:x", "b"}));
    const script_error load = ScriptErrorOf([&] { engine.Run(); });
    EXPECT_STREQ(load.what(), ScriptMessage("运行中止").c_str());
    EXPECT_EQ(load.SCRIPT_CODE, ".load missing");
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_FALSE(engine.HasEnded());
  }
  // A load by the owner that fails right after the end.
  Engine engine;
  Recorder rec;
  engine.scripts["main"] = Lines("a / .return");
  engine.Load("main");
  EXPECT_THROW(engine.Run(), script_error);
  ASSERT_TRUE(engine.HasEnded());
  EXPECT_THROW(engine.Load("missing"), script_error);
  EXPECT_FALSE(engine.HasEnded());
}

TEST(ScriptInterpreter, ControlWordsAreExactLowerCase) {
  Engine engine;
  Recorder rec;
  engine.scripts["main"] = Lines(".GOTO #x / #x / .goto #x");
  engine.Load("main");
  script_error e = ScriptErrorOf([&] { engine.Run(); });
  EXPECT_EQ(e.SCRIPT_CODE, ".GOTO #x");
  EXPECT_TRUE(script_test::Logged(u8"(未定义命令)"));
  engine.Next();  // the run loop's answer passes the label line
  engine.Run();   // the goto ends the step on the label line
  EXPECT_EQ(engine.GetPosition(), "main [2]");
}

TEST(ScriptInterpreter, FetchRemovesSeveralFinishedFrames) {
  Engine engine;
  Recorder rec;
  engine.scripts["main"] = Lines("a / b / c / d / .call sub / main after");
  engine.scripts["sub"] = Lines("x / y / .call leaf");
  engine.scripts["leaf"] = Lines("only");
  engine.Load("main");
  for (int i = 0; i < 4; ++i) engine.Next();
  engine.Run();  // call sub
  engine.Next();
  engine.Next();
  engine.Run();  // call leaf
  engine.Run();  // "only", leaf past its end
  EXPECT_EQ(engine.GetPosition(), "leaf [3]");
  // leaf removed, sub moved to index 3 (past its 3 lines) and removed,
  // main moved to index 5.
  engine.Run();
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"only", "main after"}));
  EXPECT_EQ(engine.GetPosition(), "main [8]");
}

TEST(ScriptInterpreter, FailedLoadEmptiesFailedCallKeeps) {
  Engine engine;
  Recorder rec;
  engine.scripts["main"] = Lines("a / b");
  engine.scripts["broken"] = Lines("{");
  engine.Load("main");
  engine.Next();

  script_error call = ScriptErrorOf([&] { engine.Call("missing"); });
  EXPECT_STREQ(call.what(), ScriptMessage("读取失败").c_str());
  EXPECT_EQ(call.SCRIPT_LINE, "missing");
  EXPECT_EQ(engine.GetPosition(), "main [2]");
  EXPECT_EQ(ErrorOf([&] { engine.Call("broken"); }), ScriptMessage("读取失败"));
  EXPECT_EQ(engine.GetPosition(), "main [2]");
  // The owner's error, then the parser's.
  const size_t owner = script_test::LogText().find("(no script missing)");
  EXPECT_TRUE(script_test::Logged("(no script missing)"));
  EXPECT_TRUE(script_test::Logged(u8"(区块未关闭)", owner));

  EXPECT_EQ(ErrorOf([&] { engine.Load("missing"); }), ScriptMessage("读取失败"));
  EXPECT_FALSE(engine.IsRunning());
}

// A command may call, load or restore scripts while it runs: the step ends
// with it, and the next step starts on the new top frame's line.
TEST(ScriptInterpreter, CommandsMayReenter) {
  Engine engine;
  Recorder rec;
  engine.scripts["main"] =
      Lines("start /  / .hook call / passed / back in main /  / .hook load / never");
  engine.scripts["scene"] = Lines("in scene");
  engine.scripts["other"] = Lines("in other /  / .hook restore / never");
  engine.Load("main");
  sdk::stream::buffer_io saved;
  engine.SaveState(saved);  // main at its first line
  rec.onHook = [&](const char* what) {
    if (std::string(what) == "call") {
      engine.Call("scene");
    } else if (std::string(what) == "load") {
      engine.Load("other");
    } else {
      saved.SetPos(0);
      engine.LoadState(saved);
    }
  };
  const struct {
    const char* seen;      // the last line that reached a command
    const char* position;  // after the step
  } steps[] = {
      {"start", "main [3]"},
      {"3:call", "scene [1]"},
      {"in scene", "scene [3]"},
      // The caller had moved past the hook line before the scene was pushed;
      // removing the finished scene moves it one line further.
      {"back in main", "main [7]"},
      {"3:load", "other [1]"},
      {"in other", "other [3]"},
      {"3:restore", "main [1]"},
      {"start", "main [3]"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.seen);
    const size_t before = rec.seen.size();
    engine.Run();
    EXPECT_EQ(rec.seen.size(), before + 1);
    EXPECT_EQ(rec.seen.back(), step.seen);
    EXPECT_EQ(engine.GetPosition(), step.position);
  }
  EXPECT_EQ(engine.loads, (std::vector<std::string>{"main", "scene", "other", "main"}));
}

// A command that steps its script back before calling is resumed on the line
// after it. At the first line there is nothing to step back to.
TEST(ScriptInterpreter, CommandStepsBackToResumeAfterItself) {
  Engine engine;
  Recorder rec;
  engine.scripts["main"] = Lines(".hook / next / last");
  engine.scripts["scene"] = Lines("in scene");
  rec.onHook = [&](const char*) {
    EXPECT_TRUE(engine.Back());
    engine.Call("scene");
  };
  engine.Load("main");
  EXPECT_FALSE(engine.Back());
  EXPECT_EQ(engine.GetPosition(), "main [1]");
  engine.Run();  // the hook; the scene starts the next step
  engine.RunAll();
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"3:", "in scene", "next", "last"}));
}

}  // namespace
