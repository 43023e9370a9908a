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
    const char* said;  // the start of the message; <root> for the program folder
    const char* place = "";
  } cases[] = {
      {"a cut archive", "Kestra? Kestra! cannot start: the archive "},
      {"a story script that cannot be read", "Kestra? Kestra! cannot go on: the script \"story01\" cannot be read"},
      // Named as the file system spells it.
      {"no data folder", "Kestra? Kestra! cannot start: the data folder <root>/data is missing.\n",
       reinterpret_cast<const char*>(u8"jörg")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    SampleChild child(c.place);
    ASSERT_TRUE(child.Ready()) << child.Output();
    const fs::path data = child.Root() / "data";
    std::string said = c.said;
    if (const size_t at = said.find("<root>"); at != std::string::npos) said.replace(at, 6, child.Root().string());
    if (std::string(c.how) == "a cut archive") {
      fs::resize_file(data / "sample.dat", 2000);
    } else if (std::string(c.how) == "no data folder") {
      fs::remove_all(data);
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
    EXPECT_NE(told.find("\n" + said), std::string::npos) << told;
    EXPECT_EQ(told.find("window open"), std::string::npos) << told;
  }
}

}  // namespace
