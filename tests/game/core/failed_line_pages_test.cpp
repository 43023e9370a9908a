// A line that fails inside a page costs only its own effect: the page is shown
// as written without that line, read through the game's own reading state.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "../scene/ReadingFixture.h"
#include "PageClicker.h"
#include "TestCore.h"
#include "data/GameParam.h"
#include "debug/LogStream.h"
#include "mode/ModeBase.h"
#include "scene/ImageCommand.h"
#include "script/ScriptCommand.h"
#include "sound/SoundCommand.h"
#include "stream/StreamBuffer.h"
#include "strings/Strings.h"

namespace {

size_t CountInLog(const std::string& text) {
  sdk::debug::log_stream().flush();
  std::ifstream in("debug.txt", std::ios::binary);
  const std::string log(std::istreambuf_iterator<char>(in), {});
  size_t count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

// The log's last records.
std::string LogTail() {
  sdk::debug::log_stream().flush();
  std::ifstream in("debug.txt", std::ios::binary);
  const std::string log(std::istreambuf_iterator<char>(in), {});
  return log.substr(log.size() > 600 ? log.size() - 600 : 0);
}

// The voices and sounds asked for; a name holding "nothere" fails to load, as
// a missing file does in the sound manager.
class SoundsAskedFor : public text_fixture::VoiceRecorder {
public:
  void Play(eSoundChannel c, const char* name, bool loop) override {
    if (std::strstr(name, "nothere")) throw std::runtime_error(std::string("数据  : sound ") + name);
    VoiceRecorder::Play(c, name, loop);
  }
};

class FailedLinePagesTest : public ReadingScreenTest {
protected:
  void SetUp() override {
    ReadingScreenTest::SetUp();
    Config.readSpeed = Config.unreadSpeed = Config.speedMax;
    cImageCommand::Instance();
    cSoundCommand::Instance();
    cGameParam::Instance()->Save(params_);  // the counter fl_n lives in bank L
    cSoundAction::Install(&sounds_);
  }
  void TearDown() override {
    params_.SetPos(0);
    cGameParam::Instance()->Load(params_);
    ReadingScreenTest::TearDown();
  }

  struct read_t {
    std::vector<message_t> backlog;
    std::string sounds;
    std::vector<std::string> clicked;  // the page on screen at each click
    size_t pumps = 0;                  // the window's input steps
  };

  // Plays _init to its end, clicking through its pages.
  read_t Read(const std::string& script, const std::string& ending = "") {
    cLogData::Instance()->Clear();
    sounds_.calls.clear();
    sounds_.voicePlaying = false;
    PageClicker window;
    TestCore core;
    core.realStates = true;
    core.scripts["_init"] = script;
    core.scripts["scene"] = "in the scene\n";
    core.scripts["sub"] = "? fl_n += 1\nSUB PAGE top\n\n#lbl\nSUB at label\n";
    core.scripts["ending"] = ending;
    core.ScriptExecution::Load("_init");
    core.Run();
    EXPECT_FALSE(core.IsRunning());
    EXPECT_TRUE(core.HasEnded());
    cModeBase::ResetFlags();
    return {BacklogMessages(), sounds_.calls, window.clicked, window.PumpCount()};
  }

  // Declares the counter fl_n, once per process: declarations outlive a test.
  static void DeclareCounter() {
    if (cGameParam::Instance()->TryEvaluate("fl_n", -12345) == -12345)
      sdk::script::ScriptInvoker::Instance()->Invoke("data", "L970 fl_n");
  }

  SoundsAskedFor sounds_;
  sdk::stream::buffer_io params_;
};

// Each failing line at a page's start, middle and end: the page shows its
// header, both lines and its voice, as it does without the line; the log
// names the line.
TEST_F(FailedLinePagesTest, PageIsShownWholeWithoutTheFailedLine) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  const std::vector<std::string> page = {"Mei:mei001:MEI", "A line one.", "A line two."};
  const char* failing[] = {
      ".frobnicate",        // unknown word
      ".img0 bg_nothere",   // missing picture
      ".se se_nothere",     // missing sound
      ".? 1 +",             // bad expression
      ".call nothere",      // a script that cannot be read
      ".goto #nowhere",     // a missing label
  };
  auto join = [](const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text + "\nlast\n";
  };
  const read_t expected = Read(join(page));
  ASSERT_EQ(expected.backlog.size(), 2u);
  ASSERT_NE(expected.sounds.find("Play(3,mei001,once)"), std::string::npos) << expected.sounds;
  for (const char* line : failing) {
    for (size_t at : {size_t(0), size_t(2), page.size()}) {
      SCOPED_TRACE(sdk::strings::Format("%s at line %zu", line, at + 1));
      std::vector<std::string> lines = page;
      lines.insert(lines.begin() + static_cast<long>(at), line);
      const std::string record =
          sdk::strings::Format("\tSCRIPT_LINE: _init [%zu]\n\tSCRIPT_CODE: %s\n", at + 1, line);
      const size_t before = CountInLog(record);
      const read_t read = Read(join(lines));
      EXPECT_EQ(read.backlog, expected.backlog);
      EXPECT_EQ(read.sounds, expected.sounds);
      EXPECT_EQ(CountInLog(record), before + 1);
    }
  }
}

// A call whose label is not found (in another script, in the same script)
// and a case that cannot be evaluated (before, between and after the cases
// that do not fail), each among text lines and followed by a change of the
// counter: the pages are those of a straight play, the counter changes
// once, the matching case runs, and the log names the line at fault.
TEST_F(FailedLinePagesTest, FailedCallsAndCasesCostOnlyTheirLine) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  DeclareCounter();
  const std::string head = "? fl_n = 0\n";
  const std::string tail = "\n.if fl_n == 1\nn is 1\n.if fl_n == 2\nn is 2\n";
  auto caseScript = [&](const std::vector<std::string>& cases) {
    std::string text = head + "PAGE A\n.switch 2\n{\n";
    for (const std::string& c : cases) text += c;
    return text + "}\nAFTER switch\n" + tail;
  };
  const std::string one = ".case 1\n? fl_n += 10\ncase 1 body\n";
  const std::string two = ".case 2\n? fl_n += 1\ncase 2 body\n";
  const std::string bad = ".case zzz\n? fl_n += 100\ncase zzz body\n";
  const struct {
    const char* what;
    std::string script;
    std::vector<std::string> pages;  // the backlog's texts
    std::string record;              // the log's record of the line at fault
  } cases[] = {
      {"call to a label missing in another script",
       head + "PAGE A\n.call sub#nolabel\nAFTER call\n? fl_n += 1\n" + tail,
       {"PAGE A\nAFTER call", "n is 1"}, "\tSCRIPT_LINE: _init [3]\n\tSCRIPT_CODE: .call sub#nolabel\n"},
      {"call to a label missing in the same script",
       head + "PAGE A\n.call #nolabel\nAFTER call\n? fl_n += 1\n" + tail,
       {"PAGE A\nAFTER call", "n is 1"}, "\tSCRIPT_LINE: _init [3]\n\tSCRIPT_CODE: .call #nolabel\n"},
      {"first case fails", caseScript({bad, one, two}), {"PAGE A", "case 2 body", "AFTER switch", "n is 1"},
       "\tSCRIPT_CASE: _init [5]\n\tSCRIPT_LINE: _init [3]\n"},
      {"middle case fails", caseScript({one, bad, two}), {"PAGE A", "case 2 body", "AFTER switch", "n is 1"},
       "\tSCRIPT_CASE: _init [8]\n\tSCRIPT_LINE: _init [3]\n"},
      {"last case, after the match", caseScript({one, two, bad}), {"PAGE A", "case 2 body", "AFTER switch", "n is 1"},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = c.record.empty() ? 0 : CountInLog(c.record);
    const read_t read = Read(c.script);
    std::vector<std::string> pages;
    for (const message_t& m : read.backlog) pages.push_back(m.text);
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(cGameParam::Instance()->Evaluate("fl_n"), 1);
    if (!c.record.empty()) {
      EXPECT_EQ(CountInLog(c.record), before + 1) << LogTail();
    }
  }
}

// An if or switch whose expression cannot be evaluated, between a page and
// a change of the counter: the if counts as false (its line or block is
// passed, an else after it runs), the switch runs nothing of its block (not
// even the lines before its first case). The pages and the counter are those
// worked by hand; the log names the line once, and as no failed line.
TEST_F(FailedLinePagesTest, FailedIfsAndSwitchesRunNothingTheyGuard) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  DeclareCounter();
  const std::string head = "? fl_n = 0\nPAGE A\n";
  const std::string tail = "AFTER\n? fl_n += 1\n.if fl_n == 1\nn is 1\n.if fl_n != 1\nn is wrong\n";
  const std::vector<std::string> straight = {"PAGE A", "AFTER", "n is 1"};
  const struct {
    const char* what;
    std::string guarded;  // the failing line (the 3rd of _init) and what it guards
    std::vector<std::string> pages;
  } cases[] = {
      {"if with one line", ".if nosuchvar == 1\n? fl_n += 100\n", straight},
      {"if with a block", ".if nosuchvar == 1\n{\n? fl_n += 100\nIF BLOCK\n}\n", straight},
      {"if with an else line", ".if nosuchvar == 1\n? fl_n += 100\n.else\nELSE LINE\n",
       {"PAGE A", "ELSE LINE\nAFTER", "n is 1"}},
      {"if with an else block", ".if nosuchvar == 1\n{\n? fl_n += 100\n}\n.else\n{\nELSE BLOCK\n}\n",
       {"PAGE A", "ELSE BLOCK", "AFTER", "n is 1"}},
      {"switch with lines before its first case",
       ".switch )\n{\n? fl_n += 100\nBEFORE CASE\n.case 1\n? fl_n += 10\nCASE 1\n}\n", straight},
      {"switch on an undeclared name with a case 0", ".switch nosuchvar\n{\n.case 0\n? fl_n += 100\nCASE 0\n}\n",
       straight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sdk::debug::log_stream().flush();
    const size_t before = CountInLog("\tSCRIPT_LINE: _init [3]\n");
    const size_t aborted = CountInLog(reinterpret_cast<const char*>(u8"运行中止"));
    const read_t read = Read(head + c.guarded + tail);
    std::vector<std::string> pages;
    for (const message_t& m : read.backlog) pages.push_back(m.text);
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(read.clicked, c.pages);
    EXPECT_EQ(cGameParam::Instance()->Evaluate("fl_n"), 1);
    EXPECT_EQ(CountInLog("\tSCRIPT_LINE: _init [3]\n"), before + 1) << LogTail();
    EXPECT_EQ(CountInLog(reinterpret_cast<const char*>(u8"运行中止")), aborted) << LogTail();
  }
}

// An else with text after its word ("else if" written on one line), after a
// true and after a false if, each guarding a line and a block that change the
// counter: the else acts as a plain else, so exactly one branch runs. The
// pages and the counter are those of a straight reading, worked by hand; the
// log names the else line once, and as no failed line.
TEST_F(FailedLinePagesTest, AnElseWithTextAfterItActsAsAPlainElse) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  DeclareCounter();
  const std::string head = "? fl_n = 0\nPAGE A\n";
  const std::string tail = "AFTER\n? fl_n += 1\n";
  const std::string lines = "? fl_n += 10\n.else if fl_n == 0\n? fl_n += 100\n";
  const std::string blocks = "{\n? fl_n += 10\nIF BLOCK\n}\n.else junk\n{\n? fl_n += 100\nELSE BLOCK\n}\n";
  const struct {
    const char* what;
    std::string script;
    std::vector<std::string> pages;
    int counter;
    int elseLine;
  } cases[] = {
      {"true if, guarded line", head + ".if fl_n == 0\n" + lines + tail, {"PAGE A", "AFTER"}, 11, 5},
      {"false if, guarded line", head + ".if fl_n == 1\n" + lines + tail, {"PAGE A", "AFTER"}, 101, 5},
      {"true if, block", head + ".if fl_n == 0\n" + blocks + tail, {"PAGE A", "IF BLOCK", "AFTER"}, 11, 8},
      {"false if, block", head + ".if fl_n == 1\n" + blocks + tail, {"PAGE A", "ELSE BLOCK", "AFTER"}, 101, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string where = sdk::strings::Format("\tSCRIPT_LINE: _init [%d]\n", c.elseLine);
    const std::string record = reinterpret_cast<const char*>(u8"(不正确的参数（.else）)\n") + where;
    const size_t before = CountInLog(where);
    const size_t logged = CountInLog(record);
    const size_t aborted = CountInLog(reinterpret_cast<const char*>(u8"运行中止"));
    const read_t read = Read(c.script);
    std::vector<std::string> pages;
    for (const message_t& m : read.backlog) pages.push_back(m.text);
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(read.clicked, c.pages);
    EXPECT_EQ(cGameParam::Instance()->Evaluate("fl_n"), c.counter);
    EXPECT_EQ(CountInLog(record), logged + 1) << LogTail();
    EXPECT_EQ(CountInLog(where), before + 1) << LogTail();
    EXPECT_EQ(CountInLog(reinterpret_cast<const char*>(u8"运行中止")), aborted) << LogTail();
  }
}

// The story's natural end shows the page its last step gave, and the game
// ends on the click that leaves it: a return in the bottom script right after
// the page's text, a called script that returns to a caller that then
// returns, and a script that runs out.
TEST_F(FailedLinePagesTest, ThePageBeforeTheStorysEndIsShown) {
  const std::string story = "page one.\n\nThe End.\n";
  const struct {
    const char* what;
    std::string init, ending;
  } cases[] = {
      {"return in the bottom script", story + ".return\n", ""},
      {"return from a called script", ".call ending\n.return\n", story + ".return\n"},
      {"the end of the file", story, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const read_t read = Read(c.init, c.ending);
    EXPECT_EQ(read.clicked, (std::vector<std::string>{"page one.", "The End."}));
    EXPECT_EQ(read.backlog.size(), 2u);
    // An empty step and a click for each page; none after the last click.
    EXPECT_EQ(read.pumps, 4u);
  }
}

}  // namespace
