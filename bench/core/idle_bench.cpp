// One second of the screen loop with the real main window (SDL's headless
// video driver unless SDL_VIDEODRIVER names another, e.g. x11 under Xvfb) and
// the real clock: how often the window presents and how much processor time
// the loop takes. Side by side: a still picture (an idle page), a picture in
// which only a 16 x 14 mark changes every turn (the page's wait indicator),
// and a picture that changes everywhere every turn (a transition).
//
// Counters: "presented" frames shown per second, "cpu_pct" processor time of
// the process as a percentage of one core.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <time.h>

#include <cstdlib>
#include <cstring>

#include "core/Clock.h"
#include "core/FrameGate.h"
#include "core/MainWindow.h"
#include "mode/ModeBase.h"
#include "mode/ScreenImage.h"

namespace {

double WallSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + now.tv_nsec / 1e9;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The real window, counting the frames it shows (its own rule: a frame that
// differs from the one shown before).
class CountingWindow : public cMainWindow {
public:
  explicit CountingWindow(cMainWindow* real) : real_(real) {}
  void Present(const sdk::graphic::Image& frame) override {
    if (gate_.Pass(frame)) ++shown;
    real_->Present(frame);
  }
  bool Pump() override { return real_->Pump(); }
  bool PumpIdle() override { return real_->PumpIdle(); }
  eKeyCode GetInput() override { return real_->GetInput(); }
  int GetMouseX() override { return real_->GetMouseX(); }
  int GetMouseY() override { return real_->GetMouseY(); }
  void SetMousePos(int x, int y) override { real_->SetMousePos(x, y); }
  bool IsCtrlDown() override { return real_->IsCtrlDown(); }
  void Close() override { real_->Close(); }
  void ApplyScreenMode() override { real_->ApplyScreenMode(); }
  void PostClose() override { real_->PostClose(); }

  long shown = 0;

private:
  cMainWindow* real_;
  cFrameGate gate_;
};

enum class change_t { none, mark, whole };

// The reading loop's turn on a composed picture: input step, compose (a copy
// of the scene), present, the idle pause.
void IdleSecond(benchmark::State& state, change_t change) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  cClock::Replace(nullptr);
  EnsureScreenImage();
  cMainWindow::Install(nullptr);
  CountingWindow window(cMainWindow::Instance());
  cMainWindow::Install(&window);
  sdk::graphic::Image scene(3, kScreenWidth, kScreenHeight);
  for (int i = 0; i < scene.Size(); ++i) scene.Data()[i] = static_cast<unsigned char>(i * 7);

  // The window and its renderer are made before the measured seconds.
  std::memcpy(ScreenImage.Data(), scene.Data(), size_t(scene.Size()));
  cModeBase::ResetFlags();
  cModeBase warm;
  for (int i = 0; i < 5 && warm.Update(); ++i) warm.Present(ScreenImage, true);

  double cpu = 0, wall = 0;
  long turns = 0;
  for (auto _ : state) {
    cModeBase::ResetFlags();
    cModeBase mode;
    window.shown = 0;
    const double cpu0 = CpuSeconds();
    const double start = WallSeconds();
    while (WallSeconds() - start < 1.0 && mode.Update()) {
      std::memcpy(ScreenImage.Data(), scene.Data(), size_t(scene.Size()));
      const unsigned char flip = turns % 2 ? 0xFF : 0;
      if (change == change_t::whole) {
        for (int i = 0; i < ScreenImage.Size(); ++i) ScreenImage.Data()[i] ^= flip;
      } else if (change == change_t::mark) {
        for (int y = 536; y < 550; ++y)
          for (int x = 744 * 3; x < 760 * 3; ++x) ScreenImage.Data()[y * ScreenImage.Stride() + x] ^= flip;
      }
      mode.Present(ScreenImage, true);
      mode.Wait();
      ++turns;
    }
    cpu += CpuSeconds() - cpu0;
    wall += WallSeconds() - start;
    state.counters["presented"] = double(window.shown);
  }
  state.counters["cpu_pct"] = wall > 0 ? 100.0 * cpu / wall : 0;
  state.counters["turns"] = double(turns) / double(state.iterations());
  cMainWindow::Install(nullptr);
}

void BM_StillSecond(benchmark::State& state) { IdleSecond(state, change_t::none); }
void BM_MarkSecond(benchmark::State& state) { IdleSecond(state, change_t::mark); }
void BM_WholeSecond(benchmark::State& state) { IdleSecond(state, change_t::whole); }

BENCHMARK(BM_StillSecond)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MarkSecond)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeSecond)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
