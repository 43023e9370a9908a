#pragma once
// Runs this test program again as a child that plays the sample game: the
// game reads "data" beside the program, so the child is placed in a temporary
// program folder next to a copy of the build's sample.dat. The folder goes
// when the object does.
//
//   SampleChild child;
//   ASSERT_TRUE(child.Ready()) << child.Output();
//   const int status = child.Run("MY_CHILD_VARIABLE", "Suite.Test", {{"SDL_AUDIODRIVER", "disk"}});
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class SampleChild {
public:
  // The program folder is the temporary folder, or the folder `place` in it
  // (any bytes of a file name).
  explicit SampleChild(const std::string& place = "") {
    namespace fs = std::filesystem;
    const fs::path archive = fs::path(KESTRA_BINARY_DIR) / "game" / "data" / "sample.dat";
    if (!fs::is_regular_file(archive)) {
      problem_ = archive.string() + " missing: build the target sample_data";
      return;
    }
    std::string pattern = (fs::temp_directory_path() / "kestra_sample_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      problem_ = "no temporary folder";
      return;
    }
    top_ = pattern;
    root_ = place.empty() ? top_ : top_ / place;
    fs::create_directories(root_);
    std::error_code linkError;
    fs::create_hard_link(fs::read_symlink("/proc/self/exe"), root_ / "game_tests", linkError);
    if (linkError) fs::copy_file(fs::read_symlink("/proc/self/exe"), root_ / "game_tests");
    fs::create_directories(root_ / "data");
    fs::copy_file(archive, root_ / "data" / "sample.dat");
  }
  ~SampleChild() {
    std::error_code ignored;
    if (!top_.empty()) std::filesystem::remove_all(top_, ignored);
  }
  SampleChild(const SampleChild&) = delete;
  SampleChild& operator=(const SampleChild&) = delete;

  bool Ready() const { return problem_.empty(); }
  const std::filesystem::path& Root() const { return root_; }

  // Runs the test `filter` in the child, in the program folder, with
  // `variable` set to 1 and the environment given; its stdout and stderr go
  // to Output(). The exit status, or -1 when it did not exit normally.
  int Run(const char* variable, const char* filter,
          const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    const std::string program = (root_ / "game_tests").string(), output = OutputPath();
    const std::string argument = std::string("--gtest_filter=") + filter;
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(root_.c_str()) != 0) _exit(120);
      if (!freopen(output.c_str(), "w", stdout) || !freopen(output.c_str(), "a", stderr)) _exit(121);
      setenv(variable, "1", 1);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
      _exit(122);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // What the child printed, or why the folder could not be made.
  std::string Output() const { return problem_.empty() ? Read(OutputPath()) : problem_; }
  // A file of the program folder.
  std::string Read(const std::filesystem::path& path) const {
    std::ifstream in(root_ / path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

private:
  std::string OutputPath() const { return (root_ / "child.txt").string(); }

  std::filesystem::path top_, root_;
  std::string problem_;
};

// The end-to-end tests' short form: one test of this program replayed in a
// child under kChildVariable, and what it left behind.
namespace sample_child {

constexpr const char* kChildVariable = "KESTRA_SAMPLE_GAME_CHILD";

inline bool InChild() { return std::getenv(kChildVariable) != nullptr; }

// In the child: the program folder becomes the working folder, so the log
// goes beside the program, where the parent reads it.
inline void EnterProgramFolder() {
  std::filesystem::current_path(std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

struct run_t {
  bool passed = false;     // the child exited with status 0
  std::string output;      // its standard output and error
  std::string log;         // its debug.txt
  bool savedBase = false;  // it wrote save/static.dat
};

// Runs the test `name` ("Suite.Test") in a child over the sample game.
inline run_t Run(const char* name) {
  run_t result;
  SampleChild child;
  if (!child.Ready()) {
    result.output = child.Output();
    return result;
  }
  result.passed = child.Run(kChildVariable, name) == 0;
  result.output = child.Output();
  result.log = child.Read("debug.txt");
  result.savedBase = std::filesystem::is_regular_file(child.Root() / "save" / "static.dat");
  return result;
}

}  // namespace sample_child
