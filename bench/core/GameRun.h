// The built game run as a player starts it, for the benchmarks that time the
// real program: a program folder of its own and a virtual X server.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace game_run {

namespace fs = std::filesystem;

// For one run of the game, and for the X server to come up.
constexpr int kTimeoutMs = 30000;

inline long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Reads `fd` until end of file or `timeoutMs` have passed; false on timeout.
inline bool ReadAll(int fd, std::string& text, int timeoutMs) {
  const long long deadline = MonotonicNs() + timeoutMs * 1000000LL;
  char buffer[4096];
  for (;;) {
    const long long left = (deadline - MonotonicNs()) / 1000000;
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return true;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

inline void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program folder in /tmp holding the game and its data folder.
class ProgramFolder {
public:
  ProgramFolder() {
    const fs::path game = fs::path(KESTRA_BINARY_DIR) / "game";
    if (!fs::is_regular_file(game / "kestra") || !fs::is_directory(game / "data")) {
      problem_ = (game / "kestra").string() + " or its data folder is missing";
      return;
    }
    std::string pattern = (fs::temp_directory_path() / "kestra_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      problem_ = "no temporary folder";
      return;
    }
    root_ = pattern;
    std::error_code error;
    fs::copy(game / "kestra", root_ / "kestra", error);
    if (!error) fs::copy(game / "data", root_ / "data", fs::copy_options::recursive, error);
    if (error) problem_ = "cannot fill " + root_.string() + ": " + error.message();
  }
  ~ProgramFolder() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::string& Problem() const { return problem_; }
  const fs::path& Root() const { return root_; }

  // An environment variable to set, or to unset when its value is null.
  using variable_t = std::pair<const char*, const char*>;

  // Starts the game in its folder under a guard name of this benchmark's own
  // (`guard` and the process id), with the variables given, its input and
  // output on /dev/null and its standard error on `errorFd` (-1: /dev/null).
  // The child's id, or -1.
  pid_t Start(const std::string& guard, const std::vector<variable_t>& environment, int errorFd = -1) const {
    const std::string program = (root_ / "kestra").string();
    const std::string name = guard + "_" + std::to_string(getpid());
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(root_.c_str()) != 0) _exit(120);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(errorFd < 0 ? devnull : errorFd, 2);
      for (const auto& [variable, value] : environment) value ? setenv(variable, value, 1) : unsetenv(variable);
      setenv("KESTRA_GUARD_NAME", name.c_str(), 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(122);
    }
    return child;
  }

private:
  fs::path root_;
  std::string problem_;
};

// An Xvfb on a display number it picks itself (-displayfd).
class VirtualDisplay {
public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) {
      problem_ = "no pipe";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, kTimeoutMs) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      problem_ = "Xvfb did not start (is it installed?)";
      return;
    }
    name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& Problem() const { return problem_; }
  const std::string& Name() const { return name_; }

private:
  pid_t pid_ = -1;
  std::string name_;
  std::string problem_;
};

}  // namespace game_run
