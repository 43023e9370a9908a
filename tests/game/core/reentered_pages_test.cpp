// Pages of a script that a word calls, loads or starts while a step runs, read
// through the game's own reading state over the test message window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../scene/ReadingFixture.h"
#include "PageClicker.h"
#include "TestCore.h"
#include "core/SystemCommand.h"
#include "mode/ModeBase.h"
#include "script/ScriptCommand.h"
#include "stream/StreamBuffer.h"

namespace {

std::vector<std::string> Backlog() {
  std::vector<std::string> texts;
  for (const message_t& m : BacklogMessages()) texts.push_back(m.text);
  return texts;
}

// The word "reenter", which runs act.
class ReenterWord : public sdk::script::ScriptCommand {
public:
  explicit ReenterWord(std::function<void()> act) : act_(std::move(act)) { Register("reenter", 0); }
  ~ReenterWord() = default;
  void Execute(int, const char*) override { act_(); }

private:
  std::function<void()> act_;
};

class ReenteredPagesTest : public ReadingScreenTest {
protected:
  void SetUp() override {
    ReadingScreenTest::SetUp();
    Config.readSpeed = Config.unreadSpeed = Config.speedMax;
  }
};

// The word's step ends with it: the new script's first page, its first line
// here, opens in the next turn's reading state, waits for its click and
// enters the backlog once; a called script then returns to the line after
// the word.
TEST_F(ReenteredPagesTest, FirstPageOfAScriptCalledLoadedOrStartedByAWordIsShown) {
  const std::vector<std::string> chapter = {"chapter page", "chapter two"};
  const std::vector<std::string> called = {"chapter page", "chapter two", "after the word", "last"};
  const struct {
    const char* how;
    std::function<void(TestCore&, sdk::stream::buffer_io&)> act;
    const std::vector<std::string>& pages;
  } cases[] = {
      {"call", [](TestCore& core, sdk::stream::buffer_io&) { core.Call("chapter"); }, called},
      {"load", [](TestCore& core, sdk::stream::buffer_io& saved) { core.Load(saved); }, chapter},
      {"start", [](TestCore& core, sdk::stream::buffer_io&) { core.Start("chapter"); }, chapter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    cLogData::Instance()->Clear();
    PageClicker window;
    TestCore core;
    core.realStates = true;
    core.scripts["_init"] = ".reenter\nafter the word\n\nlast\n";
    core.scripts["chapter"] = "chapter page\n\nchapter two\n";
    // The save loaded: the chapter at its first line.
    sdk::stream::buffer_io saved;
    core.ScriptExecution::Load("chapter");
    core.Save(saved);
    saved.SetPos(0);
    ReenterWord word([&] { c.act(core, saved); });
    core.ScriptExecution::Load("_init");
    core.Run();
    EXPECT_EQ(window.clicked, c.pages);
    EXPECT_EQ(Backlog(), c.pages);
    EXPECT_FALSE(core.IsRunning());
    cModeBase::ResetFlags();
  }
}

}  // namespace
