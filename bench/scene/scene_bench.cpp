// Cost of composing the scene, in units of one plain copy of the 800x600x3
// screen image (memcpy), measured in the same run: counter "copies".
//   MovingFrame      background + three 400x600 actors with alpha, moving
//   TransitionFrame  one frame of the cross-fade between two scenes
//   IdleFrame        the still scene: the current screen copied
// Goals: a moving frame at most 20 copies, an idle frame at most 3.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "graphic/Image.h"
#include "graphic/ImageCodec.h"
#include "pack/PackStorage.h"
#include "scene/ImageAction.h"
#include "scene/ImageView.h"
#include "scene/ScreenView.h"
#include "scene/TransitAction.h"
#include "stream/StreamFile.h"

namespace {

using sdk::graphic::Image;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::size_t kScreenBytes = std::size_t(kWidth) * kHeight * 3;

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds of one plain copy of the screen image: the best of several runs.
double CopySeconds() {
  static const double seconds = [] {
    std::vector<unsigned char> a(kScreenBytes, 1), b(kScreenBytes, 2);
    double best = 1e9;
    for (int run = 0; run < 20; ++run) {
      const double t0 = Now();
      for (int i = 0; i < 50; ++i) {
        std::memcpy(b.data(), a.data(), kScreenBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
      }
      best = std::min(best, (Now() - t0) / 50);
    }
    return best;
  }();
  return seconds;
}

// The game clock stands still unless a frame moves it.
cManualClock g_clock(1);

// A temporary data folder with a background and three actors.
struct SceneData {
  std::filesystem::path dir;

  SceneData() {
    std::string templ = (std::filesystem::temp_directory_path() / "scene_bench_XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp");
    dir = templ;
    Image back(sdk::graphic::BGR, kWidth, kHeight);
    for (int i = 0; i < back.Size(); ++i) back.Data()[i] = static_cast<unsigned char>(i * 7);
    Write("image/back", "bg", back);
    Write("image/back", "bg2", Image(sdk::graphic::BGR, kWidth, kHeight));
    // 400x600 actors: clear at the sides, a soft edge, opaque inside.
    Image actor(sdk::graphic::ABGR, 400, 600);
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 400; ++x) {
        unsigned char* p = actor.Data() + (y * 400 + x) * 4;
        const int edge = std::min(x, 399 - x);
        p[0] = edge < 60 ? 0 : edge < 92 ? static_cast<unsigned char>((edge - 60) * 8) : 255;
        p[1] = static_cast<unsigned char>(x);
        p[2] = static_cast<unsigned char>(y);
        p[3] = static_cast<unsigned char>(x + y);
      }
    }
    for (const char* name : {"aaa", "bba", "cca"}) Write("image/actor", name, actor);
    sdk::pack::PackStorage::SetDataFolder(dir.string());
  }
  ~SceneData() {
    sdk::pack::PackStorage::SetDataFolder("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const char* folder, const char* name, const Image& image) {
    const auto path = dir / folder / (std::string(name) + ".png");
    std::filesystem::create_directories(path.parent_path());
    sdk::stream::file_out out(path.string().c_str());
    sdk::graphic::Save(image, out);
  }
};

void BuildScene() {
  static SceneData data;
  cClock::Replace(&g_clock);
  cScreenView::Instance()->End();
  cImageView* view = cImageView::Instance();
  view->Clear();
  view->Assign(0, "bg");
  view->Assign(1, "aaa");
  view->Assign(2, "bba");
  view->Assign(3, "cca");
  view->SetPosX(1, 0, 200);
  view->SetPosX(3, 0, 600);
}

void Report(benchmark::State& state, double seconds) {
  state.counters["copies"] = seconds / double(state.iterations()) / CopySeconds();
}

void BM_ScreenCopy(benchmark::State& state) {
  std::vector<unsigned char> a(kScreenBytes, 1), b(kScreenBytes, 2);
  const double t0 = Now();
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kScreenBytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  Report(state, Now() - t0);
}
BENCHMARK(BM_ScreenCopy);

void BM_MovingFrame(benchmark::State& state) {
  BuildScene();
  cImageAction* actions = cImageAction::Instance();
  actions->SetStep(1000000000);
  for (int layer = 1; layer <= 3; ++layer) actions->AddMove(layer, 200, 0, 0, -50, 10, true);
  if (!cScreenView::Instance()->Start()) state.SkipWithError("no layer moves");
  Image frame(sdk::graphic::BGR, kWidth, kHeight);
  const double t0 = Now();
  for (auto _ : state) {
    g_clock.Advance(1);
    benchmark::DoNotOptimize(cScreenView::Instance()->Render(frame));
  }
  Report(state, Now() - t0);
  cScreenView::Instance()->End();
}
BENCHMARK(BM_MovingFrame);

void BM_TransitionFrame(benchmark::State& state) {
  BuildScene();
  cScreenView::Instance()->Finish();
  cImageView::Instance()->Assign(0, "bg2");
  cTransitAction::Instance().SetFade(1000000000);
  if (!cScreenView::Instance()->Start()) state.SkipWithError("no transition");
  Image frame(sdk::graphic::BGR, kWidth, kHeight);
  g_clock.Advance(300000000);  // a level in the middle
  const double t0 = Now();
  for (auto _ : state) benchmark::DoNotOptimize(cScreenView::Instance()->Render(frame));
  Report(state, Now() - t0);
  cScreenView::Instance()->End();
}
BENCHMARK(BM_TransitionFrame);

void BM_IdleFrame(benchmark::State& state) {
  BuildScene();
  cScreenView::Instance()->End();
  if (cScreenView::Instance()->Start()) state.SkipWithError("scene still moving");
  Image frame(sdk::graphic::BGR, kWidth, kHeight);
  const double t0 = Now();
  for (auto _ : state) benchmark::DoNotOptimize(cScreenView::Instance()->Render(frame));
  Report(state, Now() - t0);
}
BENCHMARK(BM_IdleFrame);

// The message window's share of a frame (cTextView::Render over the composed
// scene) is measured here once the text view exists: a page of typed text
// drawn over an idle and over a moving frame, reported in the same "copies".

}  // namespace

BENCHMARK_MAIN();
