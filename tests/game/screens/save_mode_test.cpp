#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "data/GameSaveImpl.h"
#include "graphic/blend/Blend.h"
#include "gui/MessageBox.h"
#include "screens/SaveMode.h"
#include "strings/CodePage.h"

namespace {

using sdk::graphic::MakeLayer;

TEST(SaveModeText, CaptionAndExportName) {
  const std::string long25 = "abcdefghijklmnopqrstuvwxy";
  const std::string chinese = "第一章　星空下的约定";  // ten double-byte characters
  const std::pair<std::string, std::string> captions[] = {
      {"", ""}, {long25.substr(0, 20), long25.substr(0, 20)}, {long25, "abcdefghijklmnopqrst..."},
      {chinese, chinese}, {chinese + "x", chinese + "..."}, {"x" + chinese, "x" + chinese.substr(0, 19) + "..."},
  };
  for (const auto& [chapter, caption] : captions) EXPECT_EQ(cSaveMode::MakeCaption(chapter), caption) << chapter;

  const std::string name160(160, 'a');
  // 159 one-byte characters and one double-byte character: the last one
  // does not fit whole and is left out.
  const std::string split = std::string(159, 'a') + "章";
  const std::pair<std::string, std::string> names[] = {
      {"", ".sav"},
      {chinese, chinese + ".sav"},
      {"a/b/../c", "a_b_.._c.sav"},
      {name160 + "bcd", name160 + ".sav"},
      {split, std::string(159, 'a') + ".sav"},
      {std::string("a\0b", 3), "a_b.sav"},
  };
  for (const auto& [chapter, name] : names) EXPECT_EQ(cSaveMode::MakeExportName(chapter), name) << chapter;
}

// Slots that hold nothing, and a save into slot 0 that fails when asked to.
class SaveStub : public cGameSave::impl {
public:
  SaveStub() : impl("unused") { cGameSave::Install(this); }
  ~SaveStub() { cGameSave::Install(nullptr); }
  void Save(int slot) override {
    calls += "save" + std::to_string(slot) + " ";
    if (fail) throw std::runtime_error("保存失败  ");
  }
  int GetLatestSlot() override { return -1; }
  // Slot 0 holds 14 of the 29 keywords.
  bool GetSaveInfo(int slot, cSaveData& info) override {
    info.Clear();
    if (slot != 0) return false;
    info.chapter = "c";
    info.keywordCount = 14;
    return true;
  }
  bool GetQuickSaveInfo(int, cSaveData& info) override {
    info.Clear();
    return false;
  }
  bool fail = false;
  std::string calls;
};

class SaveModeTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Config.noSystemScriptStaging = 1;
    WritePng("system", "sys_file_base", SolidImage(3, 800, 600, 0x202020));
    WriteMng("sys_file_save", {MakeLayer(MaskImage(100, 40), 100, 100, "DATA0#mask")});
  }
  void TearDown() override {
    sdk::gui::SetMessageBoxHook(nullptr);
    ScreenTest::TearDown();
  }
};

// A save that fails is told to the player, with no sound, and the screen
// stays open; the sound follows a save that succeeded.
TEST_F(SaveModeTest, DoneSoundOnlyAfterASuccessfulSave) {
  SaveStub save;
  save.fail = true;
  Config.noOverwriteConfirm = 1;
  std::vector<std::string> told;
  sdk::gui::SetMessageBoxHook([&](const std::string& text, const std::string&, sdk::gui::MessageBoxKind kind) {
    told.push_back(text);
    EXPECT_EQ(kind, sdk::gui::MessageBoxKind::Error);
    return sdk::gui::MessageBoxAnswer::Ok;
  });
  window_.Add(KEY_NONE);  // the page loop's own turn
  window_.Add(KEY_LBUTTON_DOWN, 150, 120);
  window_.Add(KEY_NONE);
  window_.Add(KEY_ESCAPE);
  cSaveMode::OpenSave();
  EXPECT_EQ(save.calls, "save0 ");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(sdk::strings::FromUtf8(told[0]), "保存失败  ");
  EXPECT_EQ(sound_.Take(), "4:sys_se04.ogg");

  save.fail = false;
  window_.Add(KEY_NONE);  // the page loop's own turn
  window_.Add(KEY_LBUTTON_DOWN, 150, 120);
  window_.Add(KEY_NONE);  // the page is built again
  window_.Add(KEY_ESCAPE);
  cSaveMode::OpenSave();
  EXPECT_EQ(save.calls, "save0 save0 ");
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(sound_.Take(), "4:sys_se13.ogg 4:sys_se04.ogg");
}

// The bars show keywordCount / 29 of their width, rounded down: 14 of a
// 58-pixel bar are 28 pixels, in the box and in the detail of the slot under
// the pointer.
TEST_F(SaveModeTest, ProgressBarsShowTheKeywordsFound) {
  SaveStub save;
  WriteMng("sys_file_save", {MakeLayer(MaskImage(100, 40), 100, 100, "DATA0#mask"),
                             MakeLayer(SolidImage(3, 58, 4, 0x00FF00), 110, 130, "DATA_PROG"),
                             MakeLayer(SolidImage(3, 58, 4, 0x0000FF), 300, 300, "PROG")});
  window_.Add(KEY_NONE, 150, 120);
  window_.Add(KEY_NONE, 150, 120);
  window_.Add(KEY_ESCAPE);
  cSaveMode::OpenSave();
  ASSERT_FALSE(window_.Frames().empty());
  const sdk::graphic::Image& frame = window_.Frames().back();
  for (int x = 0; x < 58; ++x) {
    EXPECT_EQ(PixelAt(frame, 110 + x, 131), x < 28 ? 0x00FF00u : 0u) << x;
    EXPECT_EQ(PixelAt(frame, 300 + x, 301), x < 28 ? 0x0000FFu : 0u) << x;
  }
}

}  // namespace
