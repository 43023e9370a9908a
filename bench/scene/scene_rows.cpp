// The scene without the message window:
//   ScreenCopy       the unit itself (about 1 copy)
//   MovingFrame      background + three 400x600 actors with alpha, moving
//   IdleFrame        the still scene: the current screen copied
// Goal: an idle frame at most 3 copies.
#include <cstring>
#include <vector>

#include "SceneBench.h"
#include "graphic/Image.h"
#include "scene/ImageView.h"
#include "scene/ScreenView.h"

namespace scene_bench {
namespace {

using sdk::graphic::Image;

void BM_ScreenCopy(benchmark::State& state) {
  const std::size_t bytes = std::size_t(800) * 600 * 3;
  std::vector<unsigned char> a(bytes, 1), b(bytes, 2);
  const double t0 = Now();
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  Report(state, Now() - t0);
}
BENCHMARK(BM_ScreenCopy);

void BM_MovingFrame(benchmark::State& state) {
  BuildScene();
  if (!StartMoving()) state.SkipWithError("no layer moves");
  Image frame(sdk::graphic::BGR, 800, 600);
  const double t0 = Now();
  for (auto _ : state) {
    Clock().Advance(1);
    benchmark::DoNotOptimize(cScreenView::Instance()->Render(frame));
  }
  Report(state, Now() - t0);
  cScreenView::Instance()->End();
}
BENCHMARK(BM_MovingFrame);

void BM_IdleFrame(benchmark::State& state) {
  BuildScene();
  if (cScreenView::Instance()->Start()) state.SkipWithError("scene still moving");
  Image frame(sdk::graphic::BGR, 800, 600);
  const double t0 = Now();
  for (auto _ : state) benchmark::DoNotOptimize(cScreenView::Instance()->Render(frame));
  Report(state, Now() - t0);
}
BENCHMARK(BM_IdleFrame);

}  // namespace
}  // namespace scene_bench

BENCHMARK_MAIN();
