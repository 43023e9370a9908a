#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModeFlagsTest.h"
#include "TestCore.h"
#include "core/Clock.h"
#include "core/GameCoreImpl.h"
#include "core/ScriptedWindow.h"
#include "core/SystemCommand.h"
#include "data/Config.h"
#include "debug/LogStream.h"
#include "mode/ModeBase.h"
#include "script/ScriptCommand.h"
#include "stream/StreamBuffer.h"

namespace fs = std::filesystem;

namespace {

// The diagnostic log ("debug.txt" in the working directory) goes to a
// temporary folder for the whole test program.
class TempWorkingFolder : public ::testing::Environment {
public:
  void SetUp() override {
    // A death test's child runs in its parent's folder and ends without
    // TearDown.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
    std::string pattern = (fs::temp_directory_path() / "kestra_game_XXXXXX").string();
    if (mkdtemp(pattern.data())) {
      folder_ = pattern;
      fs::current_path(folder_);
    }
  }
  void TearDown() override {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

private:
  fs::path folder_;
};
::testing::Environment* const g_folder = ::testing::AddGlobalTestEnvironment(new TempWorkingFolder);

std::string ReadLog() {
  sdk::debug::log_stream().flush();
  std::ifstream in("debug.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// How often part is in text.
size_t CountIn(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// How often text is in the log so far; the log is shared by the whole test
// program, so tests compare counts before and after.
size_t CountInLog(const std::string& text) { return CountIn(ReadLog(), text); }

TEST(ScriptFolder, RoutedByNamePrefix) {
  const std::pair<const char*, const char*> cases[] = {
      {"_init", "system"}, {"_x", "system"},     {"kkintro", "system"}, {"KKINTRO", "system"},
      {"Kk", "system"},    {"kintro", "script"}, {"map01", "system"},   {"Ma", "script"},
      {"SYSTEM", "system"}, {"sy", "script"},    {"Room01", "system"},  {"roo", "script"},
      {"chapter1", "script"}, {"", "script"},
  };
  for (const auto& [name, folder] : cases) EXPECT_STREQ(GetScriptFolder(name), folder) << name;
}

class GameCoreTest : public ModeFlagsTest {};

// A failed line is logged and the step goes on with the line after it: a
// failed command has already been stepped over, a failed control word still
// stands on its line and is passed. The page keeps its other lines.
TEST_F(GameCoreTest, ErrorInOneTurnIsLoggedAndTheLoopGoesOnAfterTheFailedLine) {
  using pages_t = std::vector<std::vector<std::string>>;
  const struct {
    const char* script;
    const char* failed;  // SCRIPT_CODE of the failed line
    pages_t pages;
  } cases[] = {
      {".no_such_word\nAnn:ann_001:AN\nHello\n\nlast\n", ".no_such_word",
       {{"Ann:ann_001:AN", "Hello"}, {"last"}}},
      {"first\n.no_such_word\nsecond\nthird\n\nlast\n", ".no_such_word",
       {{"first", "second", "third"}, {"last"}}},
      {"first\n.goto #nowhere\nafter\n\nlast\n", ".goto #nowhere", {{"first", "after"}, {"last"}}},
      {"first\n.no_such_word\n\nlast\n", ".no_such_word", {{"first"}, {"last"}}},
      {"first\n\n.no_such_word\n\nlast\n", ".no_such_word", {{"first"}, {"last"}}},
      {"first\n.no_such_word\n.goto #nowhere\nsecond\n", ".goto #nowhere", {{"first", "second"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string code = std::string("SCRIPT_CODE: ") + c.failed + "\n";
    const size_t failedBefore = CountInLog(code);
    TestCore core;
    core.scripts["_init"] = c.script;
    core.ScriptExecution::Load("_init");
    core.Run();

    // Every turn had a fresh state, and the last script's end leaves the
    // loop without an error from stepping an empty stack.
    pages_t seen;
    for (auto& state : core.states)
      if (!state->lines.empty()) seen.push_back(state->lines);
    EXPECT_EQ(seen, c.pages);
    EXPECT_FALSE(core.IsRunning());
    EXPECT_EQ(core.loads, 1);
    EXPECT_EQ(core.saves, 1);  // the closing save, also when the last script ended
    EXPECT_EQ(core.snapshots, static_cast<int>(core.states.size()));
    if (!sdk::debug::IsDebuggerPresent()) {
      EXPECT_EQ(CountInLog(code), failedBefore + 1);
    }
  }
}

// An error that names no script line (here the state's own) moves the
// interpreter only when the turn made no progress.
TEST_F(GameCoreTest, StateErrorsLoseNoLine) {
  TestCore core;
  core.scripts["_init"] = "one\n\ntwo\n\nthree\n";
  core.setupState = [](RecordingState& state) {
    state.onRun = [] { throw std::runtime_error("state"); };
  };
  core.ScriptExecution::Load("_init");
  core.Run();
  std::vector<std::string> seen;
  for (auto& state : core.states)
    for (const std::string& line : state->lines) seen.push_back(line);
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
}

// A command that logs its error itself, as the movie player does.
class LogsInPlace : public sdk::script::ScriptCommand {
public:
  LogsInPlace() { Register("logs_in_place", 0); }
  ~LogsInPlace() = default;
  void Execute(int, const char* params) override { LogInPlace(std::string("in place ") + params); }
  static void LogInPlace(const std::string& what) {
    using sdk::debug::operator<<;
    sdk::debug::log_stream() << std::runtime_error(what) << std::endl;
  }
};

// Errors name the script line that caused them: one a command logs itself
// its line; one the state meets, logged there or leaving it, the line that
// gave the state its first line (a message's header); none without a line.
TEST_F(GameCoreTest, ErrorsNameTheScriptLineThatCausedThem) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  const LogsInPlace command;
  TestCore core;
  core.scripts["_init"] = ".logs_in_place movie\n\nAnn:ann_001:AN\nHello\n\n";
  core.setupState = [&core](RecordingState& state) {
    state.onRun = [log = core.states.back()] {
      if (log->lines.empty()) {
        LogsInPlace::LogInPlace("no line");
        return;
      }
      LogsInPlace::LogInPlace("in place voice");
      throw std::runtime_error("state fails");
    };
  };
  const std::string expected[] = {
      "ERROR: std::runtime_error(in place movie)\n\tSCRIPT_LINE: _init [1]\n\n",
      "ERROR: std::runtime_error(no line)\n\n",
      "ERROR: std::runtime_error(in place voice)\n\tSCRIPT_LINE: _init [3]\n\n",
      "ERROR: std::runtime_error(state fails)\n\tSCRIPT_LINE: _init [3]\n\n",
  };
  std::vector<size_t> before;
  for (const std::string& record : expected) before.push_back(CountInLog(record));
  core.ScriptExecution::Load("_init");
  core.Run();
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(CountInLog(expected[i]), before[i] + 1) << expected[i];
  EXPECT_EQ(core.GetLinePosition(), "_init [4]");
}

// Four turns, three pages and the end: each turn logs the state it could not
// build, and each use of the missing state (a page's line given to it, the
// page's run) is logged, repeats counted. The ending turn, with no page to
// show, logs only the end. The third page ends at the place past the five
// lines, and moves past it: the end stands at the seventh.
TEST_F(GameCoreTest, ScriptStillEndsWhenNoReadingStateCanBeBuilt) {
  const size_t before = ReadLog().size();
  TestCore core;
  core.failStates = true;
  core.scripts["_init"] = "one\n\ntwo\n\nthree\n";
  core.ScriptExecution::Load("_init");
  core.Run();  // each turn steps the script, so its end is reached
  EXPECT_FALSE(core.IsRunning());
  EXPECT_EQ(core.saves, 1);
  if (sdk::debug::IsDebuggerPresent()) return;
  const std::string access = "ERROR: std::logic_error(smart_ptr<X>::access_:45)";
  const std::string used = access + "\n\tSCRIPT_LINE: _init ";
  const std::string told = "REPEATED: 1 more times, not written: " + access + " / SCRIPT_LINE: _init ";
  const std::string end = reinterpret_cast<const char*>(u8"ERROR: sdk::script::script_error(脚本错误        ／終端)\n");
  EXPECT_EQ(ReadLog().substr(before),
            "ERROR: std::runtime_error(no state)\n\n" + used + "[1]\n\n" + used + "[3]\n\n" + used + "[5]\n\n" + end +
                "\tSCRIPT_LINE: _init [7]\n\n" +
                "REPEATED: 3 more times, not written: ERROR: std::runtime_error(no state)\n" + told + "[1]\n" + told +
                "[3]\n" + told + "[5]\n");
}

TEST_F(GameCoreTest, ClosingSaveRunsWhenAnErrorLeavesTheLoop) {
  TestCore core;
  core.scripts["_init"] = "text\n";
  core.setupState = [](RecordingState& state) { state.onRun = [] { throw 7; }; };
  core.ScriptExecution::Load("_init");
  EXPECT_THROW(core.Run(), int);
  EXPECT_EQ(core.saves, 1);
}

// A closing save that throws something other than a std::exception is
// logged as unknown and never escapes Run, also while a turn's error leaves it.
TEST_F(GameCoreTest, UnknownErrorFromTheClosingSaveIsLogged) {
  for (bool turnThrows : {false, true}) {
    const size_t before = CountInLog("ERROR: UNKNOWN\n");
    TestCore core;
    core.scripts["_init"] = "text\n";
    core.onSave = [] { throw 3; };
    if (turnThrows)
      core.setupState = [](RecordingState& state) { state.onRun = [] { throw 7; }; };
    core.ScriptExecution::Load("_init");
    if (turnThrows) {
      try {
        core.Run();
        ADD_FAILURE() << "the turn's error did not leave Run";
      } catch (int e) {
        EXPECT_EQ(e, 7);  // the turn's error, not the save's
      }
    } else {
      EXPECT_NO_THROW(core.Run());
    }
    EXPECT_EQ(core.saves, 1) << turnThrows;
    if (!sdk::debug::IsDebuggerPresent()) {
      EXPECT_EQ(CountInLog("ERROR: UNKNOWN\n"), before + 1) << turnThrows;
    }
  }
}

TEST_F(GameCoreTest, StateWordReplacesTheReadingStateAndEndsAutoMode) {
  cScriptedWindow window;
  TestCore core;
  core.scripts["_init"] = "before\n.select\nchoice\n";
  Config.keepSkipOnChoice = 1;
  ExecuteSystemCommand(SystemCommand::SKIP);
  ASSERT_TRUE(IsSkipping());

  // The choice cannot show here (no frame set): its error names the state
  // word's line, not the line that began the turn's page.
  const std::string stateError = "sys_select.mng)\n\tSCRIPT_LINE: _init [2]\n";
  const size_t stateErrors = CountInLog(stateError);
  core.ScriptExecution::Load("_init");
  core.Run();
  if (!sdk::debug::IsDebuggerPresent()) {
    EXPECT_EQ(CountInLog(stateError), stateErrors + 1);
  }
  ASSERT_GE(core.states.size(), 1u);
  // The reading state that took "before" was destroyed unshown; the block
  // after the word went to the new state.
  EXPECT_EQ(core.states[0]->lines, std::vector<std::string>{"before"});
  EXPECT_TRUE(core.states[0]->destroyed);
  EXPECT_FALSE(core.states[0]->ran);
  EXPECT_TRUE(IsSkipping());  // kept: keepSkipOnChoice

  // Without it a state word ends skip mode, and always auto mode.
  Config.keepSkipOnChoice = 0;
  for (int command : {SystemCommand::SKIP, SystemCommand::AUTO}) {
    ExecuteSystemCommand(command);
    TestCore again;
    again.scripts["_init"] = ".select\n";
    again.ScriptExecution::Load("_init");
    again.Run();
    EXPECT_FALSE(IsAutoMode()) << command;
    EXPECT_FALSE(IsSkipping()) << command;
  }
}

TEST_F(GameCoreTest, QuitDuringAStateEndsTheLoopWithTheClosingSave) {
  cScriptedWindow window;  // no frames: the first pump takes the quit message
  TestCore core;
  core.scripts["_init"] = "one\n\ntwo\n\nthree\n";
  core.setupState = [](RecordingState& state) {
    state.onRun = [] {
      cModeBase mode;
      while (mode.Update()) {
      }
    };
  };
  core.ScriptExecution::Load("_init");
  core.Run();
  EXPECT_EQ(core.states.size(), 1u);
  EXPECT_TRUE(core.IsRunning());
  EXPECT_EQ(core.saves, 1);
  EXPECT_FALSE(cModeBase::ClearBreak());
}

TEST_F(GameCoreTest, StartFromAScreenBreaksItsLoopAndGoesOnThere) {
  cScriptedWindow window;
  window.QuitWhenDone(false);
  Config.noQuitConfirm = 1;
  TestCore core;
  core.scripts["_init"] = "title\n";
  core.scripts["chapter1"] = "story\n";
  int made = 0;
  core.setupState = [&](RecordingState& state) {
    if (++made == 1) {
      // The title screen jumps to the story on its second turn.
      state.onRun = [&] {
        cModeBase mode;
        for (int turn = 1; mode.Update(); ++turn)
          if (turn == 2) core.Start("chapter1");
      };
    } else {
      // The story's screen: the player closes the game.
      state.onRun = [&] {
        window.PostClose();
        cModeBase mode;
        while (mode.Update()) {
        }
      };
    }
  };
  core.ScriptExecution::Load("_init");
  core.Run();
  ASSERT_EQ(core.states.size(), 2u);
  EXPECT_EQ(core.states[0]->lines, std::vector<std::string>{"title"});
  EXPECT_EQ(core.states[1]->lines, std::vector<std::string>{"story"});
  EXPECT_EQ(core.saves, 2);  // Start writes the base files, and so does the end
}

TEST_F(GameCoreTest, LoadRestoresThePositionBreaksTheScreensAndEndsViewMode) {
  cScriptedWindow window;
  window.QuitWhenDone(false);
  TestCore core;
  core.scripts["_init"] = "one\n\ntwo\n";
  core.ScriptExecution::Load("_init");
  sdk::stream::buffer_io saved;
  core.Save(saved);
  core.ScriptExecution::Run();  // past "one"
  SetViewMode();
  saved.SetPos(0);
  core.Load(saved);
  EXPECT_FALSE(IsViewMode());
  cModeBase screen;
  EXPECT_FALSE(screen.Update());
  EXPECT_TRUE(cModeBase::ClearBreak());
  EXPECT_EQ(core.GetPosition(), "_init [1]");
}

// A word that calls the script named by its parameters, as the memories
// list does for the memory picked.
class CallWord : public sdk::script::ScriptCommand {
public:
  explicit CallWord(cGameCore& core) : core_(core) { Register("replay", 0); }
  ~CallWord() = default;
  void Execute(int, const char* params) override { core_.Call(params); }

private:
  cGameCore& core_;
};

// A called script returns to the line its caller would have run next: the
// line after a word that called, or after the page whose screen called.
TEST_F(GameCoreTest, CalledScriptResumesTheCallerWhereItStood) {
  const struct {
    const char* script;
    bool fromScreen;  // the first turn's screen calls
    std::vector<std::string> lines;
  } cases[] = {
      {".replay memory\nafter\n\nsecond\n", false, {"in memory", "after", "second"}},
      {"page\n\nafter\n\nsecond\n", true, {"page", "in memory", "after", "second"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    TestCore core;
    CallWord word(core);
    core.scripts["_init"] = c.script;
    core.scripts["memory"] = "; a replay\nin memory\n";
    int made = 0;
    core.setupState = [&](RecordingState& state) {
      if (c.fromScreen && ++made == 1) state.onRun = [&] { core.Call("memory"); };
    };
    core.ScriptExecution::Load("_init");
    core.Run();
    EXPECT_EQ(core.AllLines(), c.lines);
    EXPECT_FALSE(core.IsRunning());
  }
}

// A save loaded on the page before the story's end (as a quick save made
// there and loaded at once) goes on from the save: the end is not taken, and
// no line of the loaded page is passed.
TEST_F(GameCoreTest, ASaveLoadedOnThePageBeforeTheEndGoesOn) {
  TestCore core;
  core.scripts["_init"] = "one\n\nThe End.\n.return\n";
  core.ScriptExecution::Load("_init");
  core.Next();
  core.Next();
  sdk::stream::buffer_io record;  // the last page's turn: "_init [3]"
  core.SaveState(record);
  core.ScriptExecution::Load("_init");
  int loads = 0;
  core.setupState = [&](RecordingState& state) {
    state.onRun = [&] {
      if (loads == 0 && !core.IsRunning()) {
        ++loads;
        record.SetPos(0);
        core.Load(record);
      }
    };
  };
  core.Run();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(core.AllLines(), (std::vector<std::string>{"one", "The End.", "The End."}));
  EXPECT_TRUE(core.HasEnded());
}

// An error of the state on the page before the story's end is logged once
// at the page's line, and the story still ends as it does without it.
TEST_F(GameCoreTest, AnErrorOnThePageBeforeTheEndIsLoggedAndTheStoryEnds) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  const std::string record = "ERROR: std::runtime_error(last page fails)\n\tSCRIPT_LINE: _init [3]\n\n";
  const size_t before = CountInLog(record);
  TestCore core;
  core.scripts["_init"] = "one\n\nThe End.\n.return\n";
  core.setupState = [&core](RecordingState& state) {
    state.onRun = [&core, log = core.states.back()] {
      if (!core.IsRunning() && !log->lines.empty()) throw std::runtime_error("last page fails");
    };
  };
  core.ScriptExecution::Load("_init");
  EXPECT_NO_THROW(core.Run());  // the game's normal end, with status 0
  EXPECT_EQ(CountInLog(record), before + 1);
  EXPECT_TRUE(core.HasEnded());
  EXPECT_EQ(core.AllLines(), (std::vector<std::string>{"one", "The End."}));
}

// A script that cannot be loaded leaves the caller where it stood.
TEST_F(GameCoreTest, FailedCallLeavesTheCallerInPlace) {
  TestCore core;
  core.scripts["_init"] = "one\ntwo\n";
  core.ScriptExecution::Load("_init");
  core.Next();
  EXPECT_THROW(core.Call("missing"), std::exception);
  EXPECT_EQ(core.GetPosition(), "_init [2]");
  EXPECT_EQ(core.saves, 0);
}

// Turns on a manual clock that starts at 0.
class IdleTurnTest : public GameCoreTest {
protected:
  void SetUp() override {
    GameCoreTest::SetUp();
    cClock::Replace(&clock_);
  }
  void TearDown() override {
    cClock::Replace(nullptr);
    GameCoreTest::TearDown();
  }
  cManualClock clock_;
};

// A window whose player closes it, through the close button or as the
// system does (Close), once the game's clock reaches 1 s.
class ClosingWindow : public cScriptedWindow {
public:
  explicit ClosingWindow(bool button) : button_(button) {}
  bool PumpIdle() override {
    if (GetTickMs() >= 1000) button_ ? PostClose() : Close();
    return cScriptedWindow::PumpIdle();
  }

private:
  bool button_;
};

// A script that loops without a page runs no screen loop, yet the window is
// answered between its turns, at most every 20 ms of the game's clock, and
// closing it ends the run loop with the closing save.
TEST_F(IdleTurnTest, LoopWithoutAPageStillAnswersTheWindow) {
  Config.noQuitConfirm = 1;
  for (bool button : {true, false}) {
    SCOPED_TRACE(button ? "close button" : "Close");
    clock_.Set(0);
    cModeBase::ResetFlags();
    ClosingWindow window(button);
    TestCore core;
    core.scripts["_init"] = "#l\n.goto #l\n";
    core.setupState = [&](RecordingState& state) {
      state.onRun = [&] {
        clock_.Advance(7);
        if (core.states.size() > 1000) throw "the window was not answered";
      };
    };
    core.ScriptExecution::Load("_init");
    EXPECT_NO_THROW(core.Run());
    // Each turn takes 7 ms. The first pump follows the first turn (7 ms),
    // then every third turn (21 ms later): the 49th, after turn 145 at
    // 1015 ms, takes the close.
    EXPECT_EQ(window.IdlePumpCount(), 49u);
    EXPECT_EQ(core.states.size(), 145u);
    EXPECT_EQ(window.PumpCount(), 0u);
    EXPECT_EQ(core.saves, 1);
    EXPECT_TRUE(core.IsRunning());
    EXPECT_FALSE(cModeBase::ClearBreak());
  }
}

// A loop without a page reached after a page and the click that leaves it,
// as every game reaches its story after a title: the window is still answered
// between the loop's turns (closing it ends the run), and the failing line
// of the loop is written once, then counted.
TEST_F(IdleTurnTest, ALoopAfterAPageAndAClickStillAnswersTheWindowAndCountsItsRepeats) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  Config.noQuitConfirm = 1;
  cModeBase::ResetFlags();
  ClosingWindow window(true);
  window.QuitWhenDone(false);
  window.Add(KEY_LBUTTON_DOWN, 400, 100);
  TestCore core;
  core.showPages = true;
  core.scripts["_init"] = "A page.\n\n#l\n.bogus\n.goto #l\n";
  core.setupState = [&](RecordingState& state) {
    state.onRun = [&, show = state.onRun] {
      show();
      clock_.Advance(7);
      if (core.states.size() > 1000) throw "the window was not answered";
    };
  };
  const size_t from = ReadLog().size();
  core.ScriptExecution::Load("_init");
  EXPECT_NO_THROW(core.Run());
  EXPECT_EQ(window.PumpCount(), 1u);  // the page's click
  EXPECT_GT(window.IdlePumpCount(), 40u);
  EXPECT_LT(core.states.size(), 200u);
  EXPECT_EQ(core.saves, 1);
  const std::string log = ReadLog().substr(from);
  EXPECT_EQ(CountIn(log, "\tSCRIPT_CODE: .bogus\n"), 1u) << log;
  EXPECT_EQ(CountIn(log, "REPEATED: 100 more times, not written: ERROR: sdk::script::script_error("), 1u) << log;
}

// A window whose idle pump, as the real one's, takes what waits in the queue
// and drops it: no screen is there to read it.
class DroppingWindow : public cScriptedWindow {
public:
  bool PumpIdle() override {
    if (Remaining() > 0) {
      cScriptedWindow::Pump();
      ++dropped;
    }
    return cScriptedWindow::PumpIdle();
  }
  int dropped = 0;
};

// Pages clicked through, each followed at once by a turn that shows nothing:
// the page's input step counts as the window's latest pump, so the turn after
// it does not pump the window again, and no click meant for the next page is
// lost there.
TEST_F(IdleTurnTest, ATurnRightAfterAPageDropsNoInput) {
  cModeBase::ResetFlags();
  DroppingWindow window;
  for (int i = 0; i < 3; ++i) window.Add(KEY_LBUTTON_DOWN, 400, 100);
  TestCore core;
  core.scripts["_init"] = "one\n\n.if 1\ntwo\n\n.if 1\nthree\n\n.if 1\n";
  std::vector<eKeyCode> inputs;  // what each page's input step took
  core.setupState = [&](RecordingState& state) {
    state.onRun = [&, lines = core.states.back()] {
      if (!lines->lines.empty() && cModeBase().Update()) inputs.push_back(window.GetInput());
      clock_.Advance(5);
    };
  };
  core.ScriptExecution::Load("_init");
  core.Run();
  EXPECT_EQ(inputs, (std::vector<eKeyCode>(3, KEY_LBUTTON_DOWN)));
  EXPECT_EQ(window.dropped, 0);
  EXPECT_EQ(window.IdlePumpCount(), 0u);
}

// Turns that show a page pump the window only in their input step, however
// long they take: every scripted frame goes to a page.
TEST_F(IdleTurnTest, PagesAreNotPumpedBetweenTurns) {
  cScriptedWindow window;  // the quit message once the frames are used up
  window.AddIdle(2);
  window.Add(KEY_LBUTTON_DOWN, 400, 100);
  window.AddIdle(2);
  TestCore core;
  core.showPages = true;
  core.scripts["_init"] = "one\n\ntwo\n\nthree\n\nfour\n\nfive\n\nsix\n\nseven\n";
  core.setupState = [this](RecordingState& state) {
    state.onRun = [this, show = state.onRun] {
      show();
      clock_.Advance(50);
    };
  };
  core.ScriptExecution::Load("_init");
  core.Run();
  EXPECT_EQ(window.PumpCount(), 6u);
  EXPECT_EQ(window.Remaining(), 0u);
  EXPECT_EQ(window.IdlePumpCount(), 0u);
  EXPECT_EQ(core.ShownLines(), (std::vector<std::string>{"one", "two", "three", "four", "five"}));
}

// The run loop forgets the repeated records after a turn in which the player
// gave input: a page seen again logs its failed line again.
TEST_F(IdleTurnTest, InputWritesRepeatedRecordsAgain) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  cScriptedWindow window;
  window.AddIdle(3);
  window.Add(KEY_ENTER);
  window.Add(KEY_LBUTTON_DOWN, 400, 100);
  TestCore core;
  core.showPages = true;
  core.scripts["_init"] = "#l\n.bogus\nA page.\n\n.goto #l\n";
  const size_t from = ReadLog().size();
  core.ScriptExecution::Load("_init");
  core.Run();
  // Six pages, each but the last followed by the turn of its goto: written
  // at the first, counted at the next three, told and forgotten after the
  // fourth (Enter); written again after the click at the fifth and sixth
  // (the quit message).
  const std::string log = ReadLog().substr(from);
  const auto count = [&log](const std::string& part) { return CountIn(log, part); };
  EXPECT_EQ(count("\tSCRIPT_CODE: .bogus\n"), 3u) << log;
  EXPECT_EQ(count("REPEATED: "), count("REPEATED: 3 more times, not written: ERROR: ")) << log;
  EXPECT_EQ(count("REPEATED: 3 more times, not written: ERROR: sdk::script::script_error("), 1u) << log;
  EXPECT_EQ(core.states.size(), 11u);
}

}  // namespace
