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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

using namespace game_run;

constexpr int kRuns = 30;

// Starts the game once; milliseconds from before the fork to its first
// present, or a negative number with `output` holding what it printed.
double StartOnce(const ProgramFolder& folder, const std::string& display, bool software, std::string& output) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  std::vector<ProgramFolder::variable_t> environment = {
      {"DISPLAY", display.c_str()},
      {"SDL_VIDEODRIVER", "x11"},
      {"SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy"},
      {"KESTRA_FIRST_PRESENT", "1"},
      {"SDL_RENDER_DRIVER", software ? "software" : nullptr},
  };
  if (software) environment.push_back({"SDL_FRAMEBUFFER_ACCELERATION", "0"});
  const long long start = MonotonicNs();
  const pid_t child = folder.Start("startup_bench", environment, fds[1]);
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
