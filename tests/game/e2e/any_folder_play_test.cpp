// The sample game played from program folders whose names have no spelling in
// the game's code page, in a child program (SampleChild.h) with the scripted
// main window and the manual clock: its saves are written beside the program
// and load again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildPlay.h"
#include "SampleChild.h"
#include "SavePlay.h"
#include "ScriptedPlayer.h"
#include "TitlePlay.h"
#include "core/Entry.h"
#include "core/Question.h"
#include "gui/MessageBox.h"
#include "mode/ScreenImage.h"

namespace {

using namespace sample_play;
namespace fs = std::filesystem;

// In the child: a slot save (box 3 of the save screen) and a quick save (F9)
// of the story's second message, each loaded again (F10, and box 3 of the
// load screen) after reading on.
void SaveAndLoadHere() {
  ChildPlay play;
  SetYesNoHook([](const std::string&, const std::string&) { return true; });
  std::vector<std::string> told;
  sdk::gui::SetMessageBoxHook([&](const std::string& text, const std::string&, sdk::gui::MessageBoxKind) {
    told.push_back(text);
    return sdk::gui::MessageBoxAnswer::Ok;
  });
  Player player;
  EnsureScreenImage();
  LinkShellServices();

  story_t saved;
  auto& plan = player.plan;
  auto readOn = [&] { return ReadUntil([&] { return Reading() && cLogData::Instance()->Count() >= saved.count + 2; }); };
  plan.push_back(StartFromTitle());
  plan.push_back(ReadUntil([] { return Reading() && cLogData::Instance()->Count() >= 2; }));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] { saved = Story(); }));
  plan.push_back(Send({KEY_INSERT}));
  plan.push_back(IdleFor(400));
  plan.push_back(Click(SlotCentre(3)));
  plan.push_back(Idle(2));
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(Idle(1));
  plan.push_back(Send({static_cast<eKeyCode>(KEY_F1 + 8)}));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] {
    EXPECT_TRUE(fs::is_regular_file("save/data03.dat"));
    EXPECT_TRUE(fs::is_regular_file("save/qdata0.dat"));
  }));
  plan.push_back(readOn());
  plan.push_back(Idle(1));
  plan.push_back(Send({static_cast<eKeyCode>(KEY_F1 + 9)}));
  plan.push_back(Idle(2));
  plan.push_back(Do([&] { EXPECT_TRUE(Story() == saved) << "quick load: " << Newest(); }));
  plan.push_back(readOn());
  plan.push_back(Idle(1));
  plan.push_back(Send({KEY_DELETE}));
  plan.push_back(IdleFor(400));
  plan.push_back(Click(SlotCentre(3)));
  plan.push_back(Idle(2));
  bool finished = false;
  plan.push_back(Do([&] {
    EXPECT_TRUE(Reading());
    EXPECT_TRUE(Story() == saved) << "slot load: " << Newest();
    finished = true;
  }));

  cGameCore::Instance()->Run();
  sdk::gui::SetMessageBoxHook(nullptr);
  SetYesNoHook(nullptr);
  EXPECT_TRUE(finished) << "the plan stopped after " << player.PumpCount() << " frames";
  EXPECT_TRUE(told.empty()) << told.front();
}

TEST(SampleGame, SavesInAFolderOfAnyNameLoadAgain) {
  if (sample_child::InChild()) {
    SaveAndLoadHere();
    return;
  }
  for (const std::string place : {reinterpret_cast<const char*>(u8"jörg"), reinterpret_cast<const char*>(u8"한국어"),
                                  reinterpret_cast<const char*>(u8"🎮 games"), "old\xFFzip"}) {
    SCOPED_TRACE(place);
    SampleChild child(place);
    ASSERT_TRUE(child.Ready()) << child.Output();
    EXPECT_EQ(child.Run(sample_child::kChildVariable, "SampleGame.SavesInAFolderOfAnyNameLoadAgain"), 0)
        << child.Output();
    for (const char* file : {"save/data03.dat", "save/qdata0.dat", "save/static.dat"})
      EXPECT_TRUE(fs::is_regular_file(child.Root() / file)) << file;
  }
}

}  // namespace
