// The save and load screen played on the sample game in a child program
// (SampleChild.h) with the scripted main window and the manual clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../screens/SoundLog.h"
#include "ChildPlay.h"
#include "SampleChild.h"
#include "SavePlay.h"
#include "ScriptedPlayer.h"
#include "TitlePlay.h"
#include "core/Entry.h"
#include "core/Question.h"
#include "data/Config.h"
#include "data/GameData.h"
#include "data/GameSave.h"
#include "data/SaveData.h"
#include "gui/FileDialog.h"
#include "gui/MessageBox.h"
#include "mode/ScreenImage.h"
#include "scene/ImageScreen.h"
#include "strings/CodePage.h"

namespace {

using namespace sample_play;
namespace fs = std::filesystem;

// The centre of a shortcut bar button, from the game's own frame set.
std::pair<int, int> ShortcutCentre(const std::string& title) {
  std::vector<sdk::graphic::ImageSet> layers;
  cGameData::Instance()->Load(layers, "system", "sys_shortcut.mng");
  for (const auto& layer : layers)
    if (layer.info.title == title + "#mask")
      return {layer.info.x + layer.image.Width() / 2, layer.info.y + layer.image.Height() / 2};
  ADD_FAILURE() << "no shortcut " << title;
  return {0, 0};
}
constexpr std::uint32_t kBadge = 0xE04040, kBoxColour = 0xE8ECF8;
// Every load here goes back to the story's second message, whose knock and
// voice the restored channels start again.
const std::string kRestored = " 2:se_knock 3:mei002";

std::uint32_t Pixel(const Image& frame, int x, int y) {
  const unsigned char* p = frame.Data() + y * frame.Stride() + x * frame.Depth();
  return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}
// Whether box i of the frame carries the badge.
bool HasBadge(const Image& frame, int i) { return Pixel(frame, Box(i).first + 174 + 3, Box(i).second + 4 + 8) == kBadge; }

std::string Slot(int slot) { return "save/data" + std::string(slot < 10 ? "0" : "") + std::to_string(slot) + ".dat"; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

ino_t Inode(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

struct dialog_call_t {
  sdk::gui::FileDialog::Mode mode;
  std::string title, extension, filters, proposed;
};

void PlayTheSaveScreen() {
  ChildPlay play;
  SoundLog& sound = play.sound;
  const fs::path root = fs::current_path();
  std::vector<std::string> questions;
  bool answer = true;
  SetYesNoHook([&](const std::string& text, const std::string&) {
    questions.push_back(text);
    return answer;
  });
  std::vector<std::string> errors;
  sdk::gui::SetMessageBoxHook([&](const std::string& text, const std::string&, sdk::gui::MessageBoxKind) {
    errors.push_back(text);
    return sdk::gui::MessageBoxAnswer::Ok;
  });
  std::vector<dialog_call_t> dialogs;
  std::string chosen;  // the dialog's answer; empty: cancelled
  sdk::gui::FileDialog::SetHook([&](sdk::gui::FileDialog::Mode mode, const sdk::gui::FileDialog& d, std::string& path) {
    std::string filters;
    for (size_t i = 0; i < d.filterNames.size(); ++i) filters += d.filterNames[i] + "|" + d.filterPatterns[i] + ";";
    dialogs.push_back({mode, d.title, d.defaultExtension, filters, path});
    if (chosen.empty()) return false;
    path = chosen;
    return true;
  });
  Player player;
  EnsureScreenImage();
  LinkShellServices();
  cGameSave* saves = cGameSave::Instance();
  const std::string chapter = "第一章　星空下的约定";

  story_t saved, quick, exported;
  std::string before;
  ino_t inode = 0;
  auto& plan = player.plan;

  // Insert opens the save screen on page 0 without a badge; box 3 saves
  // into the empty slot at once: the file holds the slot's record with its
  // thumbnail, and box 3 shows NEW.
  plan.push_back(StartFromTitle());
  plan.push_back(ReadUntil([] { return Reading() && cLogData::Instance()->Count() >= 2; }));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] {
    saved = Story();
    sound.Take();
  }));
  plan.push_back(Send({KEY_INSERT}));
  plan.push_back(IdleFor(400));
  plan.push_back(Do([&] {
    EXPECT_EQ(sound.Take(), "4:sys_se14.ogg");
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(HasBadge(player.last, i)) << i;
    EXPECT_EQ(Pixel(player.last, Box(3).first + 174 + 3, Box(3).second + 12), kBoxColour);
  }));
  plan.push_back(Click(SlotCentre(3)));
  plan.push_back(Idle(2));
  plan.push_back(Do([&] {
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(sound.Take(), "4:sys_se13.ogg");
    cSaveData info;
    ASSERT_TRUE(saves->GetSaveInfo(3, info));
    EXPECT_EQ(info.chapter, chapter);
    EXPECT_EQ(info.thumbnail.Width(), 276);
    EXPECT_EQ(info.thumbnail.Height(), 207);
    EXPECT_EQ(info.thumbnail.Depth(), 3);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(HasBadge(player.last, i), i == 3) << i;
    answer = false;
    before = ReadFile(Slot(3));
    inode = Inode(Slot(3));
  }));

  // Overwriting is asked first; no leaves the file as it was.
  plan.push_back(Click(SlotCentre(3)));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] {
    EXPECT_EQ(questions, std::vector<std::string>{"覆盖原纪录吗？  "});
    EXPECT_EQ(sound.Take(), "");
    EXPECT_EQ(Inode(Slot(3)), inode);
    EXPECT_EQ(ReadFile(Slot(3)), before);
    answer = true;
  }));

  // Paging: PgDn to page 1, its first box is slot 10; quick boxes cannot be
  // chosen in save mode; the button of the page shown does nothing; PgDn on
  // page 9 wraps to page 0, PgUp on page 0 to page 9.
  // (A turn that rebuilds the page is followed by one idle turn: the page
  // loop takes a turn of its own before the screen reads commands again.)
  plan.push_back(Send({KEY_PAGE_DOWN}));
  plan.push_back(Idle(1));
  plan.push_back(Click(SlotCentre(0)));
  plan.push_back(Idle(1));
  plan.push_back(Click(QuickCentre(0)));
  plan.push_back(Click(PageCentre(9)));
  plan.push_back(Idle(1));
  plan.push_back(Click(PageCentre(9)));
  plan.push_back(Send({KEY_PAGE_DOWN}));
  plan.push_back(Idle(1));
  plan.push_back(Click(SlotCentre(1)));
  plan.push_back(Idle(1));
  plan.push_back(Send({KEY_PAGE_UP}));
  plan.push_back(Idle(1));
  plan.push_back(Click(SlotCentre(9)));
  plan.push_back(Idle(2));
  plan.push_back(Do([&] {
    EXPECT_EQ(sound.Take(), "4:sys_se05.ogg 4:sys_se13.ogg 4:sys_se05.ogg 4:sys_se05.ogg 4:sys_se13.ogg "
                            "4:sys_se05.ogg 4:sys_se13.ogg");
    for (int slot : {10, 1, 99}) EXPECT_TRUE(fs::is_regular_file(Slot(slot))) << slot;
    EXPECT_FALSE(fs::exists(Slot(0)));
    EXPECT_FALSE(fs::exists("save/qdata0.dat"));
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(saves->GetLatestSlot(), 99);
    EXPECT_TRUE(HasBadge(player.last, 9));
  }));
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] {
    EXPECT_EQ(sound.Take(), "4:sys_se04.ogg");
    EXPECT_TRUE(Reading());
  }));

  // A quick save (F9: the settings key map), then play on; LOAD of the menu opens the load screen
  // over it, and slot 3 brings the saved story back and closes both.
  plan.push_back(Send({eKeyCode(KEY_F1 + 8)}));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] {
    EXPECT_TRUE(fs::is_regular_file("save/qdata0.dat"));
    quick = Story();
  }));
  plan.push_back(ReadUntil([&] { return Reading() && cLogData::Instance()->Count() >= saved.count + 3; }));
  plan.push_back(Idle(1));
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(IdleFor(300));
  plan.push_back(Click(MenuButtonCentre(1)));
  plan.push_back(IdleFor(400));
  // It opens on the page of the newest slot, 99.
  plan.push_back(Do([&] { EXPECT_TRUE(HasBadge(player.last, 9)); }));
  plan.push_back(Click(PageCentre(0)));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] { sound.Take(); }));
  plan.push_back(Click(SlotCentre(3)));
  plan.push_back(Idle(2));
  plan.push_back(Do([&] {
    EXPECT_EQ(sound.Take(), "4:sys_se13.ogg" + kRestored);
    EXPECT_TRUE(Reading());
    EXPECT_TRUE(Story() == saved) << Newest();
    // Neither the menu's veil nor the load page is on the frame.
    EXPECT_EQ(Pixel(player.last, 10, 10), Pixel(cImageScreen::Instance()->GetCurrent(), 10, 10));
  }));

  // The quick slot, from the load screen.
  plan.push_back(Send({KEY_DELETE}));
  plan.push_back(IdleFor(400));
  plan.push_back(Click(QuickCentre(0)));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] {
    EXPECT_EQ(sound.Take(), "4:sys_se14.ogg 4:sys_se13.ogg" + kRestored);
    EXPECT_TRUE(Story() == quick) << Newest();
  }));

  // Export (the shortcut bar's SAVE): the dialog proposes the chapter and ".sav"; cancelled, nothing
  // is written; answered with a name without extension, ".sav" is added.
  plan.push_back(Click(ShortcutCentre("SAVE")));
  plan.push_back(IdleFor(400));
  plan.push_back(Click(kExtCentre));
  plan.push_back(Do([&] {
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].mode, sdk::gui::FileDialog::Mode::Save);
    EXPECT_EQ(dialogs[0].title, "进度文件    ");
    EXPECT_EQ(dialogs[0].extension, "sav");
    EXPECT_EQ(dialogs[0].filters, "进度文件    (*.sav)|*.sav;");
    EXPECT_EQ(dialogs[0].proposed, chapter + ".sav");
    EXPECT_EQ(sound.Take(), "4:sys_se14.ogg 4:sys_se05.ogg");
    chosen = (root / "mine").string();
    exported = Story();
  }));
  plan.push_back(Click(kExtCentre));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] {
    EXPECT_EQ(sound.Take(), "4:sys_se05.ogg 4:sys_se13.ogg");
    EXPECT_TRUE(fs::is_regular_file(root / "mine.sav"));
    EXPECT_FALSE(fs::exists(root / "mine"));
  }));
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(ReadUntil([&] { return Reading() && cLogData::Instance()->Count() >= exported.count + 2; }));

  // Import (the shortcut bar's LOAD): a damaged file is told to the player and the screen stays; the
  // exported one brings its story back.
  plan.push_back(Do([&] {
    std::ofstream(root / "broken.sav", std::ios::binary) << "not a save";
    chosen = (root / "broken.sav").string();
    sound.Take();
  }));
  plan.push_back(Click(ShortcutCentre("LOAD")));
  plan.push_back(IdleFor(400));
  plan.push_back(Click(kExtCentre));
  plan.push_back(Do([&] {
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(sdk::strings::FromUtf8(errors[0]).find("读取失败"), 0u);
    EXPECT_EQ(sound.Take(), "4:sys_se14.ogg 4:sys_se05.ogg");
    chosen = (root / "mine.sav").string();
  }));
  plan.push_back(Click(kExtCentre));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] {
    ASSERT_EQ(dialogs.size(), 4u);
    EXPECT_EQ(dialogs[3].mode, sdk::gui::FileDialog::Mode::Open);
    EXPECT_EQ(dialogs[3].proposed, "");
    EXPECT_EQ(sound.Take(), "4:sys_se05.ogg 4:sys_se13.ogg" + kRestored);
    EXPECT_TRUE(Reading());
    EXPECT_TRUE(Story() == exported) << Newest();
  }));

  // The title's LOAD, which its script opens with the word "command": slot 3
  // brings the saved page back on screen, not the page after it.
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(IdleFor(300));
  plan.push_back(Click(MenuButtonCentre(5)));
  plan.push_back([]() -> std::optional<cScriptedWindow::frame_t> {
    if (InSystemScreen()) return std::nullopt;
    return cScriptedWindow::frame_t{};
  });
  plan.push_back(Idle(2));
  plan.push_back(Click(TitleButton(1)));
  plan.push_back(IdleFor(400));
  plan.push_back(Click(PageCentre(0)));
  plan.push_back(Idle(1));
  plan.push_back(Click(SlotCentre(3)));
  plan.push_back(Idle(2));
  bool finished = false;
  plan.push_back(Do([&] {
    EXPECT_TRUE(Reading());
    EXPECT_TRUE(Story() == saved) << Newest();
    finished = true;
  }));

  cGameCore::Instance()->Run();
  sdk::gui::FileDialog::SetHook(nullptr);
  sdk::gui::SetMessageBoxHook(nullptr);
  SetYesNoHook(nullptr);
  EXPECT_TRUE(finished) << "the plan stopped after " << player.PumpCount() << " frames";
}

TEST(SampleGame, SaveAndLoadScreen) {
  if (sample_child::InChild()) {
    PlayTheSaveScreen();
    return;
  }
  const sample_child::run_t run = sample_child::Run("SampleGame.SaveAndLoadScreen");
  EXPECT_TRUE(run.passed) << run.output;
}

}  // namespace
