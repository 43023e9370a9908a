// From exec to the first picture on the screen: the game of this build
// (game/kestra with its data folder, linked into a temporary program folder)
// is started again and again under a virtual X server of the benchmark's own
// (Xvfb) and reports the moment of its first present (KESTRA_FIRST_PRESENT,
// see sdk/src/directx/GameWindow.cpp), after which it ends.
//
//   BM_FirstPresent/auto      the renderer the game chooses itself
//   BM_FirstPresent/software  SDL's software renderer set by hand
//                             (SDL_RENDER_DRIVER=software, for comparison)
//
// Counters: first_present_ms, the median of the runs (exec to the first
// present, CLOCK_MONOTONIC on both sides); fastest_ms, slowest_ms, runs.
// Goal (bench/goals.txt): at most 300 ms with software rendering. Sound goes
// to SDL's dummy device unless SDL_AUDIODRIVER names another, so that the
// machine's sound devices do not count. Without Xvfb the rows report an
// error.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 30;
constexpr int kTimeoutMs = 30000;  // for one start, and for the X server to come up

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Reads `fd` until end of file or `timeoutMs` have passed; false on timeout.
bool ReadAll(int fd, std::string& text, int timeoutMs) {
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

// A program folder in /tmp holding the game and its data folder.
class ProgramFolder {
public:
  ProgramFolder() {
    const fs::path game = fs::path(KESTRA_BINARY_DIR) / "game";
    if (!fs::is_regular_file(game / "kestra") || !fs::is_directory(game / "data")) {
      problem_ = (game / "kestra").string() + " or its data folder is missing";
      return;
    }
    std::string pattern = (fs::temp_directory_path() / "kestra_startup_XXXXXX").string();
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

// Starts the game once; milliseconds from before the fork to its first
// present, or a negative number with `output` holding what it printed.
double StartOnce(const ProgramFolder& folder, const std::string& display, bool software, std::string& output) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const std::string program = (folder.Root() / "kestra").string();
  const std::string guard = "startup_bench_" + std::to_string(getpid());
  const long long start = MonotonicNs();
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (chdir(folder.Root().c_str()) != 0) _exit(120);
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(fds[1], 2);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("KESTRA_FIRST_PRESENT", "1", 1);
    setenv("KESTRA_GUARD_NAME", guard.c_str(), 1);
    if (software) {
      setenv("SDL_RENDER_DRIVER", "software", 1);
      setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    } else {
      unsetenv("SDL_RENDER_DRIVER");
    }
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(122);
  }
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    return -1;
  }
  output.clear();
  const bool ended = ReadAll(fds[0], output, kTimeoutMs);
  close(fds[0]);
  if (!ended) kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  const std::size_t at = output.find("first present ");
  if (at == std::string::npos) return -1;
  const long long presented = std::atoll(output.c_str() + at + std::strlen("first present "));
  return static_cast<double>(presented - start) / 1e6;
}

void BM_FirstPresent(benchmark::State& state, bool software) {
  static const ProgramFolder folder;
  static const VirtualDisplay display;
  if (!folder.Problem().empty()) return state.SkipWithError(folder.Problem().c_str());
  if (!display.Problem().empty()) return state.SkipWithError(display.Problem().c_str());
  std::vector<double> ms;
  std::string output;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      const double t = StartOnce(folder, display.Name(), software, output);
      if (t < 0) {
        const std::string message = "no first present; the game wrote: " + output.substr(0, 300);
        return state.SkipWithError(message.c_str());
      }
      ms.push_back(t);
    }
  }
  std::sort(ms.begin(), ms.end());
  const std::size_t n = ms.size();
  state.counters["first_present_ms"] = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
  state.counters["fastest_ms"] = ms.front();
  state.counters["slowest_ms"] = ms.back();
  state.counters["runs"] = static_cast<double>(n);
}

BENCHMARK_CAPTURE(BM_FirstPresent, auto, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPresent, software, true)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
