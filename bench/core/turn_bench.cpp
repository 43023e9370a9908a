// The time of one turn of the run loop, measured on the game of this build
// (game/kestra with its data folder, copied into a temporary program folder)
// as a game maker meets it: a loose "system/_init.txt" replaces the sample's
// first script with a counting loop, and the program runs it to its end.
// Each row runs a short and a long loop several times; a turn costs the
// difference of the median run times divided by the difference of the
// counts, so that start-up and the closing save are not counted.
//
//   BM_PagelessTurn/dummy  a loop that shows no page (sets and tests a
//                          variable, jumps back), SDL's dummy drivers
//   BM_PagelessTurn/xvfb   the same on a virtual X server of its own
//   BM_PageTurn/dummy      a loop that shows a one-line page each time, in
//                          skip mode (each page one frame), for comparison
//   BM_PageTurn/xvfb       the same on the virtual X server
//
// A turn here is one time round the loop, as the script counts it:
//   #top / ? n += 1 / [text] / .if n < N / .goto #top
// Counters: turn_ms, and short_ms and long_ms, the median run times. Goal
// (bench/goals.txt): a pageless turn at most 0.1 ms. Sound goes to SDL's
// dummy device. Without Xvfb the xvfb rows report an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameRun.h"
#include "data/Config.h"
#include "data/GameSaveImpl.h"

namespace {

using namespace game_run;

constexpr int kRuns = 5;

struct loop_t {
  bool page;      // a text line in the loop
  int shortTurns, longTurns;
};

std::string LoopScript(bool page, int turns) {
  std::string script = ".data L1 n\n";
  // Skip mode shows each page for one frame; the settings let it run over
  // unread text.
  if (page) script += ".command SKIP\n";
  script += "? n = 0\n#top\n? n += 1\n";
  if (page) script += "Hello.\n";
  script += ".if n < " + std::to_string(turns) + "\n.goto #top\n";
  return script;
}

// Writes the loop of `turns` as the loose first script, and settings in
// which skip mode runs over unread text.
void Prepare(const ProgramFolder& folder, bool page, int turns) {
  WriteText(folder.Root() / "data" / "system" / "_init.txt", LoopScript(page, turns));
  const fs::path save = folder.Root() / "save";
  fs::create_directories(save);
  Config.skipUnread = 1;
  cGameSave::impl(save.string()).SaveBase();
}

// Runs the game to its end; milliseconds, or a negative number with `problem`
// saying why.
double RunOnce(const ProgramFolder& folder, const std::string& display, std::string& problem) {
  const bool headless = display.empty();
  const long long start = MonotonicNs();
  const pid_t child = folder.Start("turn_bench", {{"SDL_VIDEODRIVER", headless ? "dummy" : "x11"},
                                                  {"DISPLAY", headless ? nullptr : display.c_str()},
                                                  {"SDL_AUDIODRIVER", "dummy"}});
  if (child < 0) {
    problem = "no fork";
    return -1;
  }
  int status = 0;
  waitpid(child, &status, 0);
  const double ms = static_cast<double>(MonotonicNs() - start) / 1e6;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    problem = "the game did not end well (status " + std::to_string(status) +
              "); its log: " + ReadText(folder.Root() / "debug.txt").substr(0, 300);
    return -1;
  }
  return ms;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Turns(benchmark::State& state, loop_t loop, bool xvfb) {
  static const ProgramFolder folder;
  if (!folder.Problem().empty()) return state.SkipWithError(folder.Problem().c_str());
  std::string display;
  if (xvfb) {
    static const VirtualDisplay virtualDisplay;
    if (!virtualDisplay.Problem().empty()) return state.SkipWithError(virtualDisplay.Problem().c_str());
    display = virtualDisplay.Name();
  }
  std::vector<double> shortMs, longMs;
  std::string problem;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      for (const bool isLong : {false, true}) {
        Prepare(folder, loop.page, isLong ? loop.longTurns : loop.shortTurns);
        const double ms = RunOnce(folder, display, problem);
        if (ms < 0) return state.SkipWithError(problem.c_str());
        (isLong ? longMs : shortMs).push_back(ms);
      }
    }
  }
  const double shortMedian = Median(shortMs), longMedian = Median(longMs);
  state.counters["turn_ms"] = (longMedian - shortMedian) / (loop.longTurns - loop.shortTurns);
  state.counters["short_ms"] = shortMedian;
  state.counters["long_ms"] = longMedian;
}

void BM_PagelessTurn(benchmark::State& state, bool xvfb) { Turns(state, {false, 2000, 22000}, xvfb); }
void BM_PageTurn(benchmark::State& state, bool xvfb) { Turns(state, {true, 50, 550}, xvfb); }

BENCHMARK_CAPTURE(BM_PagelessTurn, dummy, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PagelessTurn, xvfb, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PageTurn, dummy, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PageTurn, xvfb, true)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
