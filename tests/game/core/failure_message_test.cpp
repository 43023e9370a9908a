// The message that tells why the game stopped comes after the game window has
// closed, so no empty window stands behind it: the program run in a child
// (SampleChild.h) over the sample game's data, its message box replaced.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../e2e/SampleChild.h"
#include "core/Entry.h"
#include "gui/MessageBox.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildVariable = "KESTRA_FAILURE_MESSAGE_CHILD";

// Whether some window of this program is still open.
bool AnyWindowOpen() {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_GetWindowFromID(id)) return true;
  return false;
}

// In the child: runs the program; each box notes whether the game window was
// still open, then its text, in "told.txt".
void RunAndNoteTheMessage() {
  sample_child::EnterProgramFolder();
  std::ofstream told("told.txt", std::ios::binary);
  sdk::gui::SetMessageBoxHook([&](const std::string& text, const std::string&, sdk::gui::MessageBoxKind) {
    told << (AnyWindowOpen() ? "window open\n" : "window closed\n") << text << "\n";
    return sdk::gui::MessageBoxAnswer::Ok;
  });
  EXPECT_EQ(RunKestra(), 1);
  sdk::gui::SetMessageBoxHook(nullptr);
}

TEST(FailureMessage, ComesAfterTheGameWindowHasClosed) {
  if (std::getenv(kChildVariable)) {
    RunAndNoteTheMessage();
    return;
  }
  const struct {
    const char* how;
    const char* said;  // the start of the message
  } cases[] = {
      {"a cut archive", "Kestra? Kestra! cannot start: the archive "},
      {"a story script that cannot be read", "Kestra? Kestra! cannot go on: the script \"story01\" cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    SampleChild child;
    ASSERT_TRUE(child.Ready()) << child.Output();
    const fs::path data = child.Root() / "data";
    if (std::string(c.how) == "a cut archive") {
      fs::resize_file(data / "sample.dat", 2000);
    } else {
      fs::create_directories(data / "system");
      fs::create_directories(data / "script");
      std::ofstream(data / "system" / "_init.txt") << "?1\n.load story01\n";
      std::ofstream(data / "script" / "story01.txt") << "{\n";
    }
    const std::string guard = "kestra-failure-message-" + std::to_string(getpid());
    ASSERT_EQ(child.Run(kChildVariable, "FailureMessage.*", {{"KESTRA_GUARD_NAME", guard}}), 0) << child.Output();
    const std::string told = child.Read("told.txt");
    EXPECT_EQ(told.rfind("window closed\n", 0), 0u) << told;
    EXPECT_NE(told.find(std::string("\n") + c.said), std::string::npos) << told;
    EXPECT_EQ(told.find("window open"), std::string::npos) << told;
  }
}

}  // namespace
