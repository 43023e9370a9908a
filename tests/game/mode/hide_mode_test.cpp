#include <gtest/gtest.h>

#include "../screens/ScreenFixture.h"
#include "graphic/blend/Blend.h"
#include "mode/HideMode.h"
#include "scene/ImageScreen.h"

namespace {

using sdk::graphic::MakeLayer;

constexpr std::uint32_t kScene = 0x203040;

class HideModeTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    sdk::graphic::BlendFill(cImageScreen::Instance()->GetCurrent(), kScene);
    sdk::graphic::BlendFill(ScreenImage, 0xFFFFFF);  // the reading mode's last frame
  }
};

// Which keys close the hidden window (with "sys_se14.ogg") and which do
// nothing; every frame shows the scene alone.
TEST_F(HideModeTest, KeysThatCloseItAndKeysThatDoNothing) {
  Config.keyMap[5 + KEY_F12 - KEY_F1] = SystemCommand::HIDE;
  struct case_t {
    eKeyCode key;
    bool closes;
  } cases[] = {
      {KEY_ESCAPE, true},  {KEY_TAB, true},     {KEY_BACKSPACE, true}, {KEY_SPACE, true},
      {KEY_ENTER, true},   {KEY_LBUTTON_DOWN, true}, {KEY_RBUTTON_UP, true},
      {KEY_INSERT, false}, {KEY_DELETE, false}, {KEY_HOME, false},     {KEY_END, false},
      {KEY_F12, false},    {KEY_DOWN, false},
  };
  const std::uint64_t scene = HashOf(cImageScreen::Instance()->GetCurrent());
  for (const case_t& c : cases) {
    cScriptedWindow window;
    window.Add(c.key);
    window.Add(KEY_ESCAPE);
    cHideMode::Open();
    EXPECT_EQ(window.Remaining(), c.closes ? 1u : 0u) << "key " << int(c.key);
    EXPECT_EQ(sound_.Take(), "4:sys_se14.ogg") << "key " << int(c.key);
    for (const auto& frame : window.Frames()) EXPECT_EQ(HashOf(frame), scene);
  }

  // Quitting closes it without a sound.
  cScriptedWindow window;
  cHideMode::Open();
  EXPECT_EQ(sound_.Take(), "");
}

// Opened for command 18, the right button opens the menu over the scene;
// when the menu closes, so does the hidden window.
TEST_F(HideModeTest, TheRightButtonOfTheMenuFormOpensTheMenu) {
  Config.noSystemScriptStaging = 1;
  WriteMng("sys_menu", {MakeLayer(SolidImage(3, 100, 100, 0x00FF00), 0, 0, "BASE")});
  window_.Add(KEY_NONE);
  window_.Add(KEY_RBUTTON_UP);
  window_.Add(KEY_NONE);
  window_.Add(KEY_ESCAPE);
  window_.Add(KEY_NONE);
  cHideMode::OpenWithMenu();
  EXPECT_EQ(window_.Remaining(), 1u);
  EXPECT_EQ(sound_.Take(), "4:sys_se14.ogg 4:sys_se04.ogg");
  ASSERT_EQ(window_.Frames().size(), 4u);
  EXPECT_EQ(PixelAt(window_.Frames()[1], 50, 50), kScene);
  EXPECT_EQ(PixelAt(window_.Frames()[2], 50, 50), 0x00FF00u);  // the menu's cover
  EXPECT_EQ(PixelAt(window_.Frames()[2], 150, 50), kScene);
}

}  // namespace
