// One 800x600 movie frame from the sink to the game window, in screen copies
// (the time of one memcpy of the 800x600x3 screen image, measured in the same
// run):
//   Movie/take     the decoded sample (BGRx, as the player's pipeline makes
//                  it) taken into a movie frame
//   Movie/present  the same, then shown by the real main window (SDL's
//                  headless video driver unless SDL_VIDEODRIVER names another)
// Two samples alternate, so every frame differs from the one before, as in a
// movie. Goal: present at most 2 copies.
#include <benchmark/benchmark.h>
#include <gst/gst.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/MainWindow.h"
#include "directx/DShow.h"
#include "directx/MovieFrame.h"
#include "mode/ModeBase.h"
#include "mode/ScreenImage.h"

namespace {

using sdk::directx::DShow;

constexpr size_t kFrameBytes = size_t(DShow::kMovieWidth) * DShow::kMovieHeight * 3;
constexpr size_t kSampleBytes = size_t(DShow::kMovieWidth) * DShow::kMovieHeight * 4;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double CopySeconds() {
  static const double seconds = [] {
    std::vector<unsigned char> a(kFrameBytes, 1), b(kFrameBytes, 2);
    double best = 1e9;
    for (int run = 0; run < 20; ++run) {
      const double t0 = Now();
      for (int i = 0; i < 50; ++i) {
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
      }
      best = std::min(best, (Now() - t0) / 50);
    }
    return best;
  }();
  return seconds;
}

// A decoded-looking BGRx sample: a pattern shifted by seed.
GstSample* MakeSample(int seed) {
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, kSampleBytes, nullptr);
  GstMapInfo map;
  gst_buffer_map(buffer, &map, GST_MAP_WRITE);
  for (size_t i = 0; i < kSampleBytes; ++i) map.data[i] = static_cast<guint8>(i * 7 + seed);
  gst_buffer_unmap(buffer, &map);
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                                      DShow::kMovieWidth, "height", G_TYPE_INT, DShow::kMovieHeight, "framerate",
                                      GST_TYPE_FRACTION, 30, 1, nullptr);
  GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
  gst_caps_unref(caps);
  gst_buffer_unref(buffer);
  return sample;
}

void Frames(benchmark::State& state, bool present) {
  gst_init(nullptr, nullptr);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  EnsureScreenImage();
  GstSample* samples[2] = {MakeSample(0), MakeSample(1)};
  sdk::directx::MovieFrame frame;
  cMainWindow* window = present ? cMainWindow::Instance() : nullptr;
  if (window) {  // the window and its renderer are made before the measurement
    cModeBase::ResetFlags();
    cModeBase warm;
    for (int i = 0; i < 3 && warm.Update(); ++i) window->Present(ScreenImage);
  }
  long n = 0;
  const double start = Now();
  for (auto _ : state) {
    frame.Take(samples[n++ % 2], DShow::kMovieWidth, DShow::kMovieHeight);
    if (window) window->PresentMovie(frame);
    benchmark::DoNotOptimize(frame.Data());
    frame.Release();
  }
  state.counters["copies"] = (Now() - start) / double(state.iterations()) / CopySeconds();
  for (GstSample* sample : samples) gst_sample_unref(sample);
}

void BM_Take(benchmark::State& state) { Frames(state, false); }
void BM_Present(benchmark::State& state) { Frames(state, true); }

BENCHMARK(BM_Take)->Name("Movie/take")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Present)->Name("Movie/present")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
