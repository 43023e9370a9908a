// The real program run in a temporary program folder, for tests that start
// `kestra` as a player would: headless (SDL's dummy drivers, no display) unless
// the environment given names others.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestra_run {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A guard name of this test program's own (KESTRA_GUARD_NAME).
inline std::string GuardName() { return "kestra-test-" + std::to_string(getpid()); }

// A program folder in a temporary folder: a copy of the program (its folder
// is the program folder) and a "data" folder of loose files. The program
// folder is the temporary folder itself, or the folder `place` in it (any
// bytes of a file name).
class ProgramFolder {
public:
  explicit ProgramFolder(const std::string& place = "") {
    std::string pattern = (fs::temp_directory_path() / "kestra_run_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    top_ = pattern;
    root_ = place.empty() ? top_ : top_ / place;
    fs::create_directories(root_);
    fs::copy_file(fs::path(KESTRA_BINARY_DIR) / "game" / "kestra", root_ / "kestra");
    WriteFile(root_ / "data" / "system" / "sys_actors.txt", "all *\n");
  }
  ~ProgramFolder() {
    std::error_code ignored;
    fs::remove_all(top_, ignored);
  }
  const fs::path& Root() const { return root_; }

  using environment_t = std::vector<std::pair<std::string, std::string>>;

  // Runs the program headless in its folder with the guard name given and
  // the environment variables set; returns its exit status (-1 when it did
  // not exit normally).
  int Run(const std::string& guard, const environment_t& environment = {}) {
    return Wait(Start(guard, environment));
  }

  // Starts the program as Run does; its stderr goes to the file "stderr.txt"
  // of the folder.
  pid_t Start(const std::string& guard, const environment_t& environment = {}) {
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(root_.c_str()) != 0) _exit(120);
      if (!freopen("stderr.txt", "w", stderr)) _exit(122);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      // No display: a message box must not wait for a person.
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      setenv("KESTRA_GUARD_NAME", guard.c_str(), 1);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      alarm(120);  // a program that does not end by itself fails the test
      const std::string program = (root_ / "kestra").string();
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(121);
    }
    return child;
  }

  static int Wait(pid_t child, int options = 0) {
    int status = 0;
    if (child < 0 || waitpid(child, &status, options) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Waits up to `ms` milliseconds for the program to end: its status as
  // Wait gives it, or kStillRunning, when it is then killed.
  static constexpr int kStillRunning = -2;
  static int WaitUpTo(pid_t child, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      usleep(10000);
    }
    kill(child, SIGKILL);
    Wait(child);
    return kStillRunning;
  }

  // Waits up to `ms` milliseconds for `done` to hold; whether it did.
  template <class Done>
  static bool WaitUntil(Done done, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
      if (done()) return true;
      usleep(10000);
    }
    return done();
  }

  // Waits up to `seconds` for the program's log to hold `part`.
  bool LogShows(const std::string& part, int seconds) const {
    for (int i = 0; i < seconds * 100; ++i) {
      if (ReadFile(root_ / "debug.txt").find(part) != std::string::npos) return true;
      usleep(10000);
    }
    return false;
  }

  // The reading mode's frame sets of the sample game: its shortcut bar, the
  // message box and the box's wait, skip and auto marks.
  static std::vector<fs::path> ReadingFrames() {
    const fs::path frames = fs::path(KESTRA_BINARY_DIR) / "sample" / "tree" / "system";
    std::vector<fs::path> paths;
    for (const char* name : {"sys_shortcut", "msg_box", "sys_msg_wait", "sys_msg_skip", "sys_msg_auto"})
      paths.push_back(frames / (std::string(name) + ".mng"));
    return paths;
  }
  // Copies them into the data folder.
  void AddReadingFrames() {
    for (const fs::path& source : ReadingFrames()) {
      ASSERT_TRUE(fs::is_regular_file(source)) << source << " missing: build the target sample_data";
      fs::copy_file(source, root_ / "data" / "system" / source.filename());
    }
  }

private:
  fs::path top_, root_;
};

}  // namespace kestra_run
