/*
 * Tests the "command" script word, which maps a system command name to a code and then acts as
 * that command's key would. SetUp registers the script commands, clears the skip, auto and view
 * modes and the mode flags, and saves Config. TearDown clears them again and restores Config, so
 * each test starts with no mode on.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameCore.h"
#include "core/ScriptedWindow.h"
#include "core/SystemCommand.h"
#include "data/Config.h"
#include "mode/ModeBase.h"
#include "screens/ScreenCommands.h"
#include "script/ScriptCommand.h"

namespace {

// Runs a script word through the shared invoker, as a script line would.
void Word(const char* word, const char* params) {
  sdk::script::ScriptInvoker::Instance()->Invoke(word, params);
}

class ScreenCommandsTest : public ::testing::Test {
protected:
  void SetUp() override {
    CreateScriptCommands();
    cModeBase::ResetFlags();
    ClearSkipMode();
    ClearAutoMode();
    ClearViewMode();
    // Kept so that TearDown can undo setting changes such as noQuitConfirm.
    config_ = Config;
    window_.QuitWhenDone(false);
  }
  void TearDown() override {
    ClearSkipMode();
    ClearAutoMode();
    cModeBase::ResetFlags();
    Config = config_;
  }
  cScriptedWindow window_;

private:
  cConfig config_;
};

TEST_F(ScreenCommandsTest, CommandNamesTheSystemCommands) {
  // Names match in any letter case; unknown, empty or extra-worded names give 0.
  const std::pair<const char*, int> names[] = {
      {"CONFIG", 2}, {"AUTO", 6},    {"SKIP", 7},     {"SAVE", 8},    {"LOAD", 9},
      {"KEYWORD", 12}, {"MEMORY", 21}, {"QUIT", 17},  {"save", 8},    {"Memory", 21},
      {"MENU", 0},   {"QSAVE", 0},   {"CANCEL", 0},   {"SAVE 3", 0},  {"", 0},
  };
  for (const auto& [name, code] : names) EXPECT_EQ(cSystemCommand::CommandCode(name), code) << name;
}

TEST_F(ScreenCommandsTest, CommandWorksLikeAKey) {
  Word("command", "AUTO");
  EXPECT_TRUE(IsAutoMode());
  Word("command", "skip");  // ends auto mode, then starts skip mode
  EXPECT_FALSE(IsAutoMode());
  EXPECT_TRUE(IsSkipping());
  // Lines that name no command change nothing, so skip mode keeps running.
  for (const char* nothing : {"", "MENU", "SKIP now"}) {
    Word("command", nothing);
    EXPECT_TRUE(IsSkipping()) << nothing;
  }
  // With no confirmation asked, QUIT closes at once and also ends skip mode.
  Config.noQuitConfirm = 1;
  Word("command", "QUIT");
  EXPECT_FALSE(IsSkipping());
  EXPECT_FALSE(window_.Pump());  // the close was asked for
}

}  // namespace
