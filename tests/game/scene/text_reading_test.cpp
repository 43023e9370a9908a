// The main reading mode over the test message window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ReadingFixture.h"
#include "core/ScriptedWindow.h"
#include "core/SystemCommand.h"
#include "data/LogData.h"
#include "mode/MainMode.h"
#include "mode/ModeBase.h"

using namespace text_fixture;

namespace {

class ReadingTest : public ReadingScreenTest {
protected:
  // A page of the lines, run against the window's script.
  void RunPage(const std::vector<const char*>& lines, bool alreadyRead = false) {
    // A mode is built for each page, reading it as already read or not; the lines are added and
    // Run plays the page against window_'s scripted input.
    std::unique_ptr<cStateBase> mode(cMainMode::Create(alreadyRead));
    for (const char* line : lines) mode->AddLine(line);
    mode->Run();
  }
  cScriptedWindow window_;
};

// A header line "name:voice:code" fills the header, and text lines are joined with newlines. A
// later header drops the text before it, spaces around fields are trimmed, a fourth field is
// ignored, and an empty line stays as a blank line.
TEST_F(ReadingTest, HeaderAndTextLinesMakeTheMessage) {
  const struct {
    std::vector<const char*> lines;
    const char *name, *voice, *code, *text;
  } cases[] = {
      {{"Ann:ann_001:AN", "Hello", "World"}, "Ann", "ann_001", "AN", "Hello\nWorld"},
      {{"Ann:"}, "Ann", "", "", ""},
      {{"梅::MEI", "你好"}, "梅", "", "MEI", "你好"},
      {{"Hello", "Ann : v : c : extra", "World"}, "Ann", "v", "c", "World"},
      {{"One", "", "Two"}, "", "", "", "One\n\nTwo"},
  };
  for (const auto& c : cases) {
    cMainMode mode(false);
    for (const char* line : c.lines) mode.AddLine(line);
    const message_t& m = mode.GetMessage();
    EXPECT_EQ(m.name, c.name);
    EXPECT_EQ(m.voice, c.voice);
    EXPECT_EQ(m.code, c.code);
    EXPECT_EQ(m.text, c.text);
  }
}

TEST_F(ReadingTest, MissingShortcutBarFailsTheMode) {
  // Without its shortcut bar file, the mode cannot even be constructed.
  std::filesystem::remove(dir_ / "system" / "sys_shortcut.mng");
  EXPECT_THROW(cMainMode mode(false), std::runtime_error);
}

// An empty page presents no frame and logs nothing, even with idle turns waiting.
TEST_F(ReadingTest, StepWithoutTextOrSceneShowsNothing) {
  window_.AddIdle(3);
  RunPage({});
  EXPECT_EQ(window_.PresentCount(), 0u);
  EXPECT_EQ(cLogData::Instance()->Count(), 0);
}

// The square starts at x 400 and moves by 200, so 600 is stored whether the page waits out the 250
// ms step or a click ends it after one frame. Remaining above zero shows the page ended before the
// script ran out, and the rest is drained before the next pass.
TEST_F(ReadingTest, StepWithAMoveAndNoTextEndsWithTheMoveOrAtOnceOnAClick) {
  WritePng("system", "pic", SolidImage(3, 100, 100, 0xFF0000));
  for (bool click : {false, true}) {
    SCOPED_TRACE(testing::Message() << "click " << click);
    BlankScene();
    cImageView::Instance()->Assign(12, "pic");
    cImageAction::Instance()->AddMove(12, 200, 0, 0, 0, 0, false);
    window_.QuitWhenDone(true);
    if (click) window_.Add(KEY_LBUTTON_DOWN, 100, 100);
    window_.AddIdle(1000);
    const size_t before = window_.PresentCount();
    const std::uint32_t start = GetTickMs();
    RunPage({});
    const int took = static_cast<int>(GetTickMs() - start);
    EXPECT_GT(window_.Remaining(), 0u);
    if (click) {
      EXPECT_EQ(window_.PresentCount() - before, 1u);
    } else {
      // The upper bound allows 33 ms beyond the end of the step.
      EXPECT_GE(took, 250);  // one step of the move
      EXPECT_LE(took, 250 + 33);
    }
    EXPECT_EQ(ReadRecord().layers[12].x, 600);  // the move is stored either way
    EXPECT_EQ(cLogData::Instance()->Count(), 0);
    while (window_.Remaining()) window_.Pump();
  }
}

// The script runs: an idle frame, a click that completes the typing, another idle frame, then
// Down, which ends the page. That is four frames, with the five idles left unread. The page is
// logged once, and the window is cleared.
TEST_F(ReadingTest, FirstClickCompletesTheTypingAndTheSecondEndsThePage) {
  Config.unreadSpeed = 0;
  window_.Add(KEY_NONE);
  window_.Add(KEY_LBUTTON_DOWN, 100, 100);
  window_.Add(KEY_NONE);
  window_.Add(KEY_DOWN);  // also advances
  window_.AddIdle(5);
  RunPage({"Ann:ann_001:AN", "Hello", "World"});
  EXPECT_EQ(window_.PresentCount(), 4u);
  EXPECT_EQ(window_.Remaining(), 5u);
  EXPECT_FALSE(View().textShown);  // cleared
  ASSERT_EQ(cLogData::Instance()->Count(), 1);
  message_t logged;
  cLogData::Instance()->Get(0, logged);
  EXPECT_EQ(logged.text, "Hello\nWorld");
  EXPECT_EQ(logged.code, "AN");
}

// With skip on, a page is skipped in one frame if it was read before, if skipping unread text is
// allowed, or if Ctrl is held. Otherwise all three scripted turns are presented.
TEST_F(ReadingTest, SkipStopsAtUnreadTextUnlessAllowedOrCtrlIsHeld) {
  const struct {
    bool alreadyRead, skipUnread, ctrl;
    size_t frames;  // presented before the page ended (3: it did not skip)
  } cases[] = {
      {true, false, false, 1},
      {false, true, false, 1},
      {false, false, false, 3},
      {false, false, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "read " << c.alreadyRead << " skipUnread " << c.skipUnread << " ctrl " << c.ctrl);
    // Flags are reset and skip is turned on again in each pass, and skip mode is cleared at the
    // end, so no pass inherits another's state.
    cModeBase::ResetFlags();
    ExecuteSystemCommand(SystemCommand::SKIP);
    Config.skipUnread = c.skipUnread;
    Config.unreadSpeed = Config.readSpeed = 0;
    const size_t before = window_.PresentCount();
    window_.QuitWhenDone(true);
    for (int i = 0; i < 3; ++i) window_.Add(KEY_NONE, -1, -1, c.ctrl);
    RunPage({"a long page of text"}, c.alreadyRead);
    EXPECT_EQ(window_.PresentCount() - before, c.frames);
    if (c.frames == 1) {
      // "a long page of text" has 19 characters, all shown before the single frame.
      EXPECT_EQ(View().shownGlyphs, 19);  // finished before its one frame
    }
    while (window_.Remaining()) window_.Pump();
    ClearSkipMode();
  }
}

TEST_F(ReadingTest, AutoModeEndsThePageAfterItsWait) {
  Config.unreadSpeed = 4;
  Config.autoWaitPerPage = 1;  // 100 ms
  Config.autoWaitPerChar = 3;  // 30 ms for every two bytes
  window_.QuitWhenDone(true);
  window_.Add(KEY_HOME);  // auto mode on
  window_.AddIdle(40);
  const std::uint32_t start = GetTickMs();
  // The page wait is 1 * 100 ms plus 3 * 10 ms for each two bytes; "abcd" has 4 bytes, so 100 + 30
  // * 2 = 160 ms, and the page must end after that, within 33 ms.
  RunPage({"abcd"});  // wait 100 + 30 * 2 = 160 ms
  EXPECT_GT(window_.Remaining(), 0u);
  const int took = static_cast<int>(GetTickMs() - start);
  EXPECT_GT(took, 160);
  EXPECT_LE(took, 160 + 33);
  EXPECT_TRUE(IsAutoMode());
}

// In auto mode the page waits 5 s, but it ends with the voice at 300 ms instead. The voice named
// in the header is played on 3 and stopped when the page ends. With system sounds off, the
// expected record holds only those two calls.
TEST_F(ReadingTest, AutoModeWithAVoiceEndsThePageWithTheVoice) {
  Config.unreadSpeed = 4;
  Config.autoWaitPerPage = 50;  // 5 s, far longer than the voice
  Config.noSystemSE = 1;
  VoiceRecorder sound;
  cSoundAction::Install(&sound);
  ExecuteSystemCommand(SystemCommand::AUTO);
  window_.QuitWhenDone(true);
  window_.AddIdle(100);
  const std::uint32_t start = GetTickMs();
  sound.voiceEnds = start + 300;
  RunPage({"Ken:ken_001:KE", "text"});
  // The recorder is local, so it is uninstalled before it goes out of scope.
  cSoundAction::Install(nullptr);
  const int took = static_cast<int>(GetTickMs() - start);
  EXPECT_GE(took, 300);
  EXPECT_LE(took, 300 + 33);
  EXPECT_GT(window_.Remaining(), 0u);
  EXPECT_EQ(sound.calls, "Play(3,ken_001,once) Stop(3)");
}

TEST_F(ReadingTest, ViewModeHidesTheQuickSaveButtons) {
  for (const char* title : {"QSAVE", "QLOAD", "AUTO"}) {
    SCOPED_TRACE(title);
    // The bar is rewritten with one button, named by title, with a mask layer and a normal layer
    // at the auto button's place. Its normal picture is what the pixel check at +2, +2 finds.
    WriteMng("sys_shortcut", {MakeLayer(SolidImage(1, 40, 16, 0xFFFFFF), kAutoButtonX, kAutoButtonY,
                                        std::string(title) + "#mask"),
                              MakeLayer(SolidImage(4, 40, 16, 0xFF808080), kAutoButtonX, kAutoButtonY,
                                        std::string(title) + "#normal")});
    for (bool viewMode : {false, true}) {
      cModeBase::ResetFlags();
      ClearViewMode();
      if (viewMode) SetViewMode();
      Config.unreadSpeed = 4;
      window_.Add(KEY_NONE);
      window_.AddIdle(3);
      const size_t before = window_.PresentCount();
      window_.Add(KEY_ENTER);
      RunPage({"text"});
      ASSERT_GT(window_.PresentCount(), before);
      const bool drawn = PixelAt(window_.Frames().back(), kAutoButtonX + 2, kAutoButtonY + 2) != 0;
      // View mode hides the quick save and quick load buttons, but the auto button is still drawn.
      EXPECT_EQ(drawn, !(viewMode && std::string(title) != "AUTO")) << "view mode " << viewMode;
      while (window_.Remaining()) window_.Pump();
    }
  }
  // View mode and the mode flags are global, so they are put back for the cases that follow.
  ClearViewMode();
  cModeBase::ResetFlags();
}

// The cursor first rests on the auto button, then clicks it. The click switches auto mode on
// instead of advancing, and the 100 ms page wait, with no per-character time, ends the page.
TEST_F(ReadingTest, ClickOnTheShortcutButtonRunsItsCommand) {
  Config.unreadSpeed = 4;
  Config.autoWaitPerPage = 1;
  Config.autoWaitPerChar = 0;
  window_.QuitWhenDone(true);
  window_.Add(KEY_NONE, kAutoButtonX + 5, kAutoButtonY + 5);
  window_.Add(KEY_LBUTTON_DOWN, kAutoButtonX + 5, kAutoButtonY + 5);
  window_.AddIdle(10);
  RunPage({"text"});
  // The click did not advance: the page ended by the auto wait.
  EXPECT_TRUE(IsAutoMode());
  EXPECT_GT(window_.Remaining(), 0u);
  EXPECT_GT(window_.PumpCount(), 3u);  // turns went by before the auto wait ended it
}

}  // namespace
