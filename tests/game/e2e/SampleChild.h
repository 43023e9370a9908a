#pragma once
// Plays the sample game in a child program. The data service reads "data"
// beside the program, so the test program runs itself again from a temporary
// program folder next to a copy of the build tree's sample.dat, with one test
// selected and kChildVariable set; that test then plays in-process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sample_child {

constexpr const char* kChildVariable = "KESTRA_SAMPLE_GAME_CHILD";

inline bool InChild() { return std::getenv(kChildVariable) != nullptr; }

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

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
  namespace fs = std::filesystem;
  run_t result;
  const fs::path archive = fs::path(KESTRA_BINARY_DIR) / "game" / "data" / "sample.dat";
  if (!fs::is_regular_file(archive)) {
    ADD_FAILURE() << archive << " missing: build the target sample_data";
    return result;
  }
  std::string pattern = (fs::temp_directory_path() / "kestra_sample_XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "no temporary folder";
    return result;
  }
  const fs::path root = pattern;
  struct cleanup_t {
    fs::path root;
    ~cleanup_t() {
      std::error_code ignored;
      fs::remove_all(root, ignored);
    }
  } cleanup{root};

  const fs::path program = root / "game_tests";
  std::error_code linkError;
  fs::create_hard_link(fs::read_symlink("/proc/self/exe"), program, linkError);
  if (linkError) fs::copy_file(fs::read_symlink("/proc/self/exe"), program);
  fs::create_directories(root / "data");
  fs::copy_file(archive, root / "data" / "sample.dat");

  const fs::path output = root / "child.txt";
  const std::string filter = std::string("--gtest_filter=") + name;
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(root.c_str()) != 0) _exit(120);
    if (!freopen(output.c_str(), "w", stdout) || !freopen(output.c_str(), "a", stderr)) _exit(121);
    setenv(kChildVariable, "1", 1);
    execl(program.c_str(), program.c_str(), filter.c_str(), static_cast<char*>(nullptr));
    _exit(122);
  }
  if (child <= 0) {
    ADD_FAILURE() << "fork failed";
    return result;
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "waitpid failed";
    return result;
  }
  result.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.output = ReadFile(output);
  result.log = ReadFile(root / "debug.txt");
  result.savedBase = fs::is_regular_file(root / "save" / "static.dat");
  return result;
}

}  // namespace sample_child
