#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ModeFlagsTest.h"
#include "core/MainWindow.h"
#include "core/Question.h"
#include "core/ScriptedWindow.h"
#include "core/SystemCommand.h"
#include "data/Config.h"
#include "data/GameSaveImpl.h"
#include "mode/GameBase.h"
#include "sound/SoundAction.h"
#include "sound/SilentSound.h"

namespace {

class SystemCommandTest : public ModeFlagsTest {
protected:
  void TearDown() override {
    SetYesNoHook(nullptr);
    ModeFlagsTest::TearDown();
  }
  cScriptedWindow window_;
};

TEST_F(SystemCommandTest, SkipAndAutoFlags) {
  struct case_t {
    std::vector<int> commands;
    bool skip, autoMode;
  } cases[] = {
      {{7}, true, false},        {{7, 6}, false, true},   // AUTO while skipping ends skip
      {{6, 1}, false, true},     {{7, 1}, false, false},  // advance ends skip only
      {{6, 15}, false, false},   {{6, 14}, false, false}, // any other command ends both
      {{7, 16}, false, false},   {{6, 19}, false, false},
      {{6, 0}, false, true},     {{7, 0}, true, false},   // 0 does nothing at all
      {{6, 30}, false, false},
  };
  for (const case_t& c : cases) {
    ClearSkipMode();
    ClearAutoMode();
    for (int command : c.commands) ExecuteSystemCommand(command);
    std::string label;
    for (int command : c.commands) label += std::to_string(command) + " ";
    EXPECT_EQ(IsSkipping(), c.skip) << label;
    EXPECT_EQ(IsAutoMode(), c.autoMode) << label;
  }
}

TEST_F(SystemCommandTest, HoldingCtrlSkipsAndEndsLatchedSkip) {
  ExecuteSystemCommand(7);
  window_.Add(KEY_NONE, -1, -1, true);
  window_.Add(KEY_NONE);
  ASSERT_TRUE(window_.Pump());
  EXPECT_TRUE(IsSkipping());
  ASSERT_TRUE(window_.Pump());
  EXPECT_FALSE(IsSkipping());  // released: the latch went with the first Ctrl
}

TEST_F(SystemCommandTest, QuitAsksAndOnlyYesQuits) {
  std::vector<std::string> asked;
  bool answer = false;
  SetYesNoHook([&](const std::string& text, const std::string& caption) {
    asked.push_back(text + "|" + caption);
    return answer;
  });
  window_.QuitWhenDone(false);
  ExecuteSystemCommand(17);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::string("结束游戏吗？  ") + "|" + "Kestra? Kestra!");
  EXPECT_TRUE(window_.Pump());  // answered no: nothing changes

  answer = true;
  ExecuteSystemCommand(17);
  EXPECT_FALSE(window_.Pump());

  Config.noQuitConfirm = 1;
  ExecuteSystemCommand(17);
  EXPECT_EQ(asked.size(), 2u);  // no question
  EXPECT_FALSE(window_.Pump());
}

TEST_F(SystemCommandTest, KeysOfGameBaseAndTheSettingsKeyMap) {
  // The screen's bindings win over the settings key map; what neither binds
  // gives 0.
  cGameBase mode;
  mode.BindKey(KEY_SPACE, 40);
  struct case_t {
    eKeyCode key;
    int command;
  } cases[] = {
      {KEY_ENTER, 1},  {KEY_ESCAPE, 3},  {KEY_TAB, 4},    {KEY_BACKSPACE, 5}, {KEY_INSERT, 8},
      {KEY_DELETE, 9}, {KEY_HOME, 6},    {KEY_END, 7},    {KEY_SPACE, 40},
      // The defaults of the settings key map.
      {KEY_RBUTTON_UP, 18}, {KEY_MBUTTON_UP, 2}, {KEY_WHEEL_UP, 5}, {KEY_WHEEL_DOWN, 1},
      {KEY_F1, 3},     {eKeyCode(26), 7},       {eKeyCode(31), 11},   {eKeyCode(32), 0},       {KEY_F12, 0},
      {KEY_JOY_BUTTON1, 1}, {eKeyCode(35), 16}, {eKeyCode(37), 3},
      {eKeyCode(38), 0},   // joystick button 5
      {KEY_LEFT, 0},  {KEY_PAGE_UP, 0}, {KEY_LBUTTON_DOWN, 0}, {KEY_ALT_D, 0},
  };
  for (const case_t& c : cases) window_.Add(c.key);
  for (const case_t& c : cases) {
    ASSERT_TRUE(mode.Update());
    EXPECT_EQ(mode.GetCommand(), c.command) << "key " << static_cast<int>(c.key);
  }
}

}  // namespace

namespace {

// View mode opens neither screen; otherwise they open, and here, without
// their pictures, fail.
TEST_F(SystemCommandTest, ViewModeRefusesSavingAndLoadingScreens) {
  for (int command : {SystemCommand::SAVE, SystemCommand::LOAD}) {
    SetViewMode();
    EXPECT_NO_THROW(ExecuteSystemCommand(command)) << command;
    ClearViewMode();
    EXPECT_THROW(ExecuteSystemCommand(command), std::runtime_error) << command;
  }
}

}  // namespace

namespace {

// Records the system sounds started; channel 4 can be made to play on.
class SoundRecorder : public cSilentSound {
public:
  SoundRecorder() { cSoundAction::Install(this); }
  ~SoundRecorder() { cSoundAction::Install(nullptr); }
  void Play(eSoundChannel channel, const char* name, bool) override {
    played += (played.empty() ? "" : " ") + std::to_string(channel) + ":" + name;
  }
  bool IsPlaying(eSoundChannel channel) override { return channel == 4 && busy; }

  std::string played;
  bool busy = false;
};

// Quick saves and loads that succeed, or fail when asked to.
class QuickSaveStub : public cGameSave::impl {
public:
  QuickSaveStub() : impl("unused") { cGameSave::Install(this); }
  ~QuickSaveStub() { cGameSave::Install(nullptr); }
  void QuickSave() override {
    calls += "save ";
    if (fail) throw std::runtime_error("保存失败  ");
  }
  void QuickLoad(int n) override {
    calls += "load" + std::to_string(n) + " ";
    if (fail) throw std::runtime_error("读取失败  ");
  }
  bool fail = false;
  std::string calls;
};

// The sound of each command; a quick save or load sounds only once it was
// carried out.
TEST_F(SystemCommandTest, SoundsOfTheCommands) {
  SoundRecorder sound;
  QuickSaveStub save;
  window_.QuitWhenDone(false);
  Config.noQuitConfirm = 1;
  struct case_t {
    int command;
    bool view, busy;
    const char* played;
  } cases[] = {
      {2, false, false, "4:sys_se05.ogg"},  {3, false, false, "4:sys_se14.ogg"},
      {4, false, false, "4:sys_se14.ogg"},  {5, false, false, "4:sys_se14.ogg"},
      {6, false, false, "4:sys_se05.ogg"},  {7, false, false, "4:sys_se05.ogg"},
      {8, false, false, "4:sys_se14.ogg"},  {9, false, false, "4:sys_se14.ogg"},
      {10, false, false, "4:sys_se13.ogg"}, {11, false, false, "4:sys_se13.ogg"},
      {12, false, false, "4:sys_se14.ogg"}, {13, false, false, "4:sys_se14.ogg"},
      {18, false, false, "4:sys_se14.ogg"}, {20, false, false, "4:sys_se14.ogg"},
      {21, false, false, "4:sys_se14.ogg"},
      {0, false, false, ""}, {1, false, false, ""}, {14, false, false, ""}, {16, false, false, ""},
      {17, false, false, ""}, {19, false, false, ""}, {22, false, false, ""},
      // Not over a system sound that still plays...
      {3, false, true, ""}, {7, false, true, ""}, {8, false, true, ""},
      // ...but view mode's refusal plays even then.
      {8, true, false, "4:sys_se01.ogg"}, {10, true, true, "4:sys_se01.ogg"},
      {20, true, true, "4:sys_se01.ogg"}, {3, true, false, "4:sys_se14.ogg"},
  };
  // The screens opened end at once; those that read data files fail after
  // their sound, as there are none here.
  auto execute = [](int command) {
    cModeBase::BreakAll();
    try {
      ExecuteSystemCommand(command);
    } catch (const std::runtime_error&) {
    }
    cModeBase::ClearBreak();
  };
  for (const case_t& c : cases) {
    sound.played.clear();
    sound.busy = c.busy;
    if (c.view) SetViewMode(); else ClearViewMode();
    execute(c.command);
    EXPECT_EQ(sound.played, c.played) << "command " << c.command << (c.view ? " in view mode" : "");
  }
  window_.Pump();  // takes the quit that command 17 asked for

  // No system sounds at all when the settings turn them off.
  Config.noSystemSE = 1;
  sound.played.clear();
  for (int command : {2, 3, 6, 8}) execute(command);
  SetViewMode();
  execute(8);
  EXPECT_EQ(sound.played, "");
}

// A quick save or load that fails is told to the player, with no sound, and
// the command returns to where the player was.
TEST_F(SystemCommandTest, FailedQuickSaveOrLoadIsTold) {
  SoundRecorder sound;
  QuickSaveStub save;
  std::string told;
  SetYesNoHook([&](const std::string& text, const std::string&) {
    told += text + "|";
    return true;
  });
  save.fail = true;
  ExecuteSystemCommand(SystemCommand::QSAVE);
  ExecuteSystemCommand(SystemCommand::QLOAD);
  EXPECT_EQ(save.calls, "save load0 ");
  EXPECT_EQ(told, "保存失败  |读取失败  |");
  EXPECT_EQ(sound.played, "");

  save.fail = false;
  told.clear();
  ExecuteSystemCommand(SystemCommand::QLOAD);
  EXPECT_EQ(told, "");
  EXPECT_EQ(sound.played, "4:sys_se13.ogg");
}

}  // namespace

