// One frame of each transition between two 800x600 scenes, averaged over
// every level of a run (0..254), in screen copies:
//   Transition/fade, /wipe, /wipe2, /crush, /crush2   over the radial rule
//   Transition/crush_bands                            over horizontal bands
// Goal: the cross-fade and the wipes at most 3 copies, the crush effect at
// most 6. The crush moves each byte by the fall of its own rule value, so
// its cost grows with how often the rule changes along a row.
#include <cstdint>

#include "SceneBench.h"
#include "graphic/Image.h"
#include "scene/ImageView.h"
#include "scene/ScreenView.h"
#include "scene/TransitAction.h"

namespace scene_bench {
namespace {

using sdk::graphic::Image;

constexpr int kDuration = 255000;  // 1000 ms per level

void BM_Transition(benchmark::State& state, int kind, const char* rule) {
  BuildScene();
  cImageView::Instance()->Assign(0, "bg2");
  cTransitAction& transit = cTransitAction::Instance();
  switch (kind) {
    case 0: transit.SetFade(kDuration); break;
    case 1: transit.SetWipe(rule, kDuration); break;
    case 2: transit.SetWipe2(rule, kDuration); break;
    case 3: transit.SetCrush(rule, kDuration); break;
    default: transit.SetCrush2(rule, kDuration); break;
  }
  const std::uint32_t start = Clock().Now();
  if (!cScreenView::Instance()->Start()) state.SkipWithError("no transition");
  Image frame(sdk::graphic::BGR, 800, 600);
  int level = 0;
  const double t0 = Now();
  for (auto _ : state) {
    Clock().Set(start + static_cast<std::uint32_t>(level) * 1000 + 500);
    if (!transit.Step()) state.SkipWithError("the transition ended");
    cTransitView::Instance().Render(frame);
    benchmark::DoNotOptimize(frame.Data());
    level = level == 254 ? 0 : level + 1;
  }
  Report(state, Now() - t0);
  cScreenView::Instance()->End();
}
BENCHMARK_CAPTURE(BM_Transition, fade, 0, "rule");
BENCHMARK_CAPTURE(BM_Transition, wipe, 1, "rule");
BENCHMARK_CAPTURE(BM_Transition, wipe2, 2, "rule");
BENCHMARK_CAPTURE(BM_Transition, crush, 3, "rule");
BENCHMARK_CAPTURE(BM_Transition, crush2, 4, "rule");
BENCHMARK_CAPTURE(BM_Transition, crush_bands, 3, "bands");

}  // namespace
}  // namespace scene_bench
