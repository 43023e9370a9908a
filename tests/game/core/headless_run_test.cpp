#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/InstanceGuard.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A program folder in a temporary folder: a copy of the program (its folder
// is the program folder) and a "data" folder of loose files.
class ProgramFolder {
public:
  ProgramFolder() {
    std::string pattern = (fs::temp_directory_path() / "kestra_run_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    root_ = pattern;
    fs::copy_file(fs::path(KESTRA_BINARY_DIR) / "game" / "kestra", root_ / "kestra");
    WriteFile(root_ / "data" / "system" / "sys_actors.txt", "all *\n");
  }
  ~ProgramFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& Root() const { return root_; }

  // Runs the program headless in its folder with the guard name given;
  // returns its exit status (-1 when it did not exit normally).
  int Run(const std::string& guard) {
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(root_.c_str()) != 0) _exit(120);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("KESTRA_GUARD_NAME", guard.c_str(), 1);
      alarm(120);  // a program that does not end by itself fails the test
      const std::string program = (root_ / "kestra").string();
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(121);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  fs::path root_;
};

std::string GuardName() { return "kestra-test-" + std::to_string(getpid()); }

TEST(HeadlessRun, InitScriptEndsAndTheBaseFilesAreWritten) {
  ProgramFolder folder;
  // The frame sets of the reading mode: its shortcut bar, the message box and
  // the box's wait, skip and auto marks.
  const fs::path frames = fs::path(KESTRA_BINARY_DIR) / "sample" / "tree" / "system";
  for (const char* name : {"sys_shortcut", "msg_box", "sys_msg_wait", "sys_msg_skip", "sys_msg_auto"}) {
    const fs::path source = frames / (std::string(name) + ".mng");
    ASSERT_TRUE(fs::is_regular_file(source)) << source << " missing: build the target sample_data";
    fs::copy_file(source, folder.Root() / "data" / "system" / source.filename());
  }
  WriteFile(folder.Root() / "data" / "system" / "_init.txt", ".data G1 score\n?$score = 42\n");
  ASSERT_EQ(folder.Run(GuardName()), 0);

  // Every turn built its reading mode: the only error logged is the init
  // script running past its end.
  const std::string log = ReadFile(folder.Root() / "debug.txt");
  EXPECT_EQ(CountOf(log, "ERROR"), 1u) << log;
  EXPECT_NE(log.find(reinterpret_cast<const char*>(u8"／終端)\n\tSCRIPT_LINE: _init [")), std::string::npos) << log;

  const fs::path save = folder.Root() / "save";
  for (const char* name : {"static.dat", "readed.dat", "config.dat"})
    EXPECT_TRUE(fs::is_regular_file(save / name)) << name;
  // static.dat: save tag, "ParamData", bank G (slot 1 = $score), bank F, tag.
  const std::string bank = ReadFile(save / "static.dat");
  ASSERT_EQ(bank.size(), 22u + 10u + 8000u + 22u);
  EXPECT_EQ(bank.substr(36, 4), std::string("\x2A\0\0\0", 4));
}

TEST(HeadlessRun, MissingInitScriptIsLoggedAndExitsCleanly) {
  ProgramFolder folder;
  ASSERT_EQ(folder.Run(GuardName()), 0);
  const std::string log = ReadFile(folder.Root() / "debug.txt");
  EXPECT_NE(log.find("ERROR: "), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(folder.Root() / "save" / "static.dat"));
}

TEST(HeadlessRun, SecondStartRaisesTheFirstAndEnds) {
  cInstanceGuard first(GuardName());
  ASSERT_TRUE(first.Acquire());
  EXPECT_FALSE(first.TakeRaiseRequests());

  ProgramFolder folder;
  WriteFile(folder.Root() / "data" / "system" / "_init.txt", "?1\n");
  ASSERT_EQ(folder.Run(GuardName()), 0);
  EXPECT_TRUE(first.TakeRaiseRequests());
  EXPECT_FALSE(first.TakeRaiseRequests());
  EXPECT_FALSE(fs::exists(folder.Root() / "save"));  // it ran nothing
  EXPECT_FALSE(fs::exists(folder.Root() / "debug.txt"));

  // Released, the guard can be taken again; held, a second holder is refused.
  cInstanceGuard second(GuardName());
  EXPECT_FALSE(second.Acquire());
  first.Release();
  EXPECT_TRUE(second.Acquire());
}

}  // namespace
