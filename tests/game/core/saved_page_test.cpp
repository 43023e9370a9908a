// A save resumes the turn it was made in: the page (or the choice) on which
// the player saved runs again from its first line after a load, over the
// variables as they stood before it, so what it changes counts once. Played
// through the game's own reading and choice states and the real save manager
// over a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../scene/ReadingFixture.h"
#include "PageClicker.h"
#include "TestCore.h"
#include "data/GameParam.h"
#include "data/GameSaveImpl.h"
#include "data/ServiceLinks.h"
#include "mode/ModeBase.h"
#include "mode/SelectMode.h"
#include "script/ScriptCommand.h"
#include "stream/StreamBuffer.h"

namespace {

constexpr int kChoiceX = 300, kChoiceY = 200;  // the only choice, 200 x 30
constexpr eKeyCode kQuickSaveKey = eKeyCode(KEY_F1 + 8);  // F9: QSAVE in the default key map
constexpr eKeyCode kQuickLoadKey = eKeyCode(KEY_F1 + 9);  // F10: QLOAD
constexpr int kSlot = 3;
constexpr size_t kMostPumps = 600;

int Counter() { return cGameParam::Instance()->Evaluate("sp_count"); }

// The test core whose turns take the save manager's real snapshot.
class SavingCore : public TestCore {
protected:
  void Snapshot() override { cGameCore::impl::Snapshot(); }
};

enum class eSaveBy { QUICK, SLOT };

// Clicks through the game (every click where the choice lies, which also
// advances a page). On the saved screen it saves and notes the counter; on
// the next screen it loads, `cycles` times in a row; then it plays to the
// end. Quick saves go by F9 and F10; a numbered slot is saved and loaded
// through the save manager, as the save screen does. It quits after
// kMostPumps steps.
class SavingPlayer : public cScriptedWindow {
public:
  SavingPlayer(cGameSave::impl& save, std::function<bool()> atSaved, eSaveBy by, int cycles)
      : save_(save), atSaved_(std::move(atSaved)), by_(by), cycles_(cycles) {}

  bool Pump() override {
    if (PumpCount() >= kMostPumps) return false;
    Add(PumpCount() % 2 == 1 ? Act() : frame_t{KEY_NONE, kChoiceX + 20, kChoiceY + 10});
    return cScriptedWindow::Pump();
  }

  std::vector<int> atSavedScreen;  // the counter each time the saved screen came
  int loads = 0;

private:
  frame_t Act() {
    const bool atSaved = atSaved_();
    if (atSaved && !onSaved_) atSavedScreen.push_back(Counter());
    onSaved_ = atSaved;
    if (atSaved && toSave_ && loads < cycles_) {
      toSave_ = false;
      if (by_ == eSaveBy::QUICK) return {kQuickSaveKey};
      save_.Save(kSlot);
      return {};
    }
    if (!atSaved && !toSave_) {
      toSave_ = true;
      ++loads;
      onSaved_ = false;
      if (by_ == eSaveBy::QUICK) return {kQuickLoadKey};
      save_.Load(kSlot);
      return {};
    }
    return {KEY_LBUTTON_DOWN, kChoiceX + 20, kChoiceY + 10};
  }

  cGameSave::impl& save_;
  std::function<bool()> atSaved_;
  eSaveBy by_;
  int cycles_;
  bool toSave_ = true;
  bool onSaved_ = false;
};

class SavedPageTest : public ReadingScreenTest {
protected:
  void SetUp() override {
    ReadingScreenTest::SetUp();
    Config.readSpeed = Config.unreadSpeed = Config.speedMax;
    Config.autoMoveCursor = 0;
    cGameParam::Instance()->Save(savedParam_);
    try {
      Line("data", "L985 sp_count");
    } catch (const std::exception&) {  // declared by an earlier test
    }
    savedLinks_ = cServiceLinks::Instance();
    std::filesystem::create_directories(dir_ / "system");
    std::ofstream(dir_ / "system" / "sys_memories.txt");
    std::ofstream(dir_ / "system" / "sys_keywords.txt");
    using sdk::graphic::MakeLayer;
    WriteMng("sys_select", {MakeLayer(sdk::graphic::Image(4, 200, 30), kChoiceX, kChoiceY, "SEL1")});
    // The reading state takes F9 and F10 only while its bar shows their
    // buttons.
    std::vector<sdk::graphic::ImageSet> bar;
    for (const auto& [title, x] : {std::pair{"QSAVE", 600}, std::pair{"QLOAD", 700}}) {
      bar.push_back(MakeLayer(SolidImage(1, 40, 16, 0xFFFFFF), x, 550, std::string(title) + "#mask"));
      bar.push_back(MakeLayer(SolidImage(4, 40, 16, 0xFF808080), x, 550, std::string(title) + "#normal"));
    }
    WriteMng("sys_shortcut", bar);
  }
  void TearDown() override {
    cServiceLinks::Instance() = savedLinks_;
    savedParam_.SetPos(0);
    cGameParam::Instance()->Load(savedParam_);
    ReadingScreenTest::TearDown();
  }

  struct played_t {
    int counter = 0;
    std::vector<std::string> backlog;
    std::vector<int> atSavedScreen;
    int loads = 0;
  };

  // Plays `script` as "_init" to its end.
  played_t Play(const std::string& script, const std::string& savedPage, eSaveBy by, int cycles) {
    cLogData::Instance()->Clear();
    cGameSave::impl save((dir_ / "save").string());
    SavingCore core;
    core.realStates = true;
    core.scripts["_init"] = script;
    cServiceLinks& links = cServiceLinks::Instance();
    links.saveScript = [&core](sdk::stream::stream_out& out) { core.Save(out); };
    links.loadScript = [&core](sdk::stream::stream_in& in) { core.Load(in); };
    cGameSave::Install(&save);
    cGameCore::Install(&core);
    auto atSaved = [&core, &savedPage] {
      if (savedPage.empty()) return dynamic_cast<cSelectMode*>(core.GetState()) != nullptr;
      const std::vector<message_t> messages = BacklogMessages();
      return !messages.empty() && messages.back().text.rfind(savedPage, 0) == 0;
    };
    played_t played;
    {
      SavingPlayer player(save, atSaved, by, cycles);
      core.ScriptExecution::Load("_init");
      core.Run();
      EXPECT_LT(player.PumpCount(), kMostPumps) << "the game did not end";
      played.atSavedScreen = player.atSavedScreen;
      played.loads = player.loads;
    }
    cGameCore::Install(nullptr);
    cGameSave::Install(nullptr);
    cModeBase::ResetFlags();
    played.counter = Counter();
    for (const message_t& m : BacklogMessages()) played.backlog.push_back(m.text);
    return played;
  }

  sdk::stream::buffer_io savedParam_;
  cServiceLinks savedLinks_;
};

// Each script counts on the saved screen (+1), on the next page, where the
// loads are made (+100), and after the choice (+10 * RESULT, RESULT 1).
TEST_F(SavedPageTest, ACounterOfTheSavedPageCountsOnceHoweverOftenItIsLoaded) {
  const struct {
    const char* where;
    std::string script;
    std::string savedPage;  // the start of its text; empty: the choice
    int atSaved;            // the counter while the saved screen shows
    int atEnd;
    std::vector<std::string> backlog;
  } rows[] = {
      {"before the page's text",
       "? sp_count = 0\nfirst page\n\n? sp_count += 1\nSAVED here\n\n? sp_count += 100\nnext page\n\nthe end\n",
       "SAVED", 1, 101, {"first page", "SAVED here", "next page", "the end"}},
      {"between the page's lines",
       "? sp_count = 5\nfirst page\n\nSAVED here\n? sp_count += 1\nits second line\n\n? sp_count += 100\n"
       "next page\n\nthe end\n",
       "SAVED", 6, 106, {"first page", "SAVED here\nits second line", "next page", "the end"}},
      {"after a failing line",
       "? sp_count = 0\nfirst page\n\n.bogus\n? sp_count += 1\nSAVED here\n.bogus too\n? sp_count += 1\n"
       "its second line\n\n? sp_count += 100\nnext page\n\nthe end\n",
       "SAVED", 2, 102, {"first page", "SAVED here\nits second line", "next page", "the end"}},
      {"on a choice's page",
       "? sp_count = 0\nthe question\n\n? sp_count += 1\n.select\nthe only choice\n\n? sp_count += 10 * RESULT\n"
       "? sp_count += 100\nnext page\n\nthe end\n",
       "", 1, 111, {"the question", "next page", "the end"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.where);
    const played_t straight = Play(row.script, row.savedPage, eSaveBy::QUICK, 0);
    EXPECT_EQ(straight.counter, row.atEnd);
    EXPECT_EQ(straight.atSavedScreen, std::vector<int>{row.atSaved});
    EXPECT_EQ(straight.backlog, row.backlog);
    for (eSaveBy by : {eSaveBy::QUICK, eSaveBy::SLOT}) {
      for (int cycles : {1, 5}) {
        SCOPED_TRACE(std::string(by == eSaveBy::QUICK ? "quick save" : "slot") + ", loaded " +
                     std::to_string(cycles) + " times");
        const played_t played = Play(row.script, row.savedPage, by, cycles);
        EXPECT_EQ(played.loads, cycles);
        EXPECT_EQ(played.counter, row.atEnd);
        EXPECT_EQ(played.atSavedScreen, std::vector<int>(static_cast<size_t>(cycles) + 1, row.atSaved));
        // The saved page comes once: the loads left it out for the page's
        // turn to add again.
        EXPECT_EQ(played.backlog, row.backlog);
      }
    }
  }
}

}  // namespace
