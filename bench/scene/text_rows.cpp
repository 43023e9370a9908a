// Frames with the message window, as the reading mode draws them (the scene,
// then the page over it):
//   ComposedFrame    background + three moving 400x600 actors with alpha and
//                    a complete page of text (name plate, every sprite, wait
//                    indicator)
//   IdlePageFrame    the still scene with the same complete page
//   TypingFrame      the still scene while the page types
//   PageLayout       laying out a new page (Show), per page
// Goals: a moving frame at most 20 copies, an idle frame at most 3.
#include <memory>

#include "SceneBench.h"
#include "data/Config.h"
#include "graphic/Image.h"
#include "scene/ScreenView.h"
#include "scene/TextViewImpl.h"

namespace scene_bench {
namespace {

using sdk::graphic::Image;

// The message window over the bench scene; built once, after the data.
cTextView::impl& View() {
  BuildScene();
  static std::unique_ptr<cTextView::impl> view = std::make_unique<cTextView::impl>();
  return *view;
}

// Renders scene and page into frame every iteration; moving advances the
// clock one millisecond a frame.
void RenderPages(benchmark::State& state, bool moving, bool typing) {
  cTextView::impl& view = View();
  if (moving && !StartMoving()) state.SkipWithError("no layer moves");
  Config.unreadSpeed = typing ? 3 : Config.speedMax;
  view.Show(FullPage(), false, false);
  Image frame(sdk::graphic::BGR, 800, 600);
  if (!typing && view.Render(frame, true, false, false)) state.SkipWithError("page still typing");
  double total = 0;
  for (auto _ : state) {
    Clock().Advance(typing ? 2 : moving ? 1 : 0);
    if (typing && view.shownGlyphs == static_cast<int>(view.glyphs.size())) {
      view.Show(FullPage(), false, false);  // untimed: a new page
    }
    const double t0 = Now();
    benchmark::DoNotOptimize(cScreenView::Instance()->Render(frame));
    benchmark::DoNotOptimize(view.Render(frame, true, false, false));
    total += Now() - t0;
  }
  Report(state, total);
  view.Clear();
  cScreenView::Instance()->End();
}

void BM_ComposedFrame(benchmark::State& state) { RenderPages(state, true, false); }
BENCHMARK(BM_ComposedFrame);

void BM_IdlePageFrame(benchmark::State& state) { RenderPages(state, false, false); }
BENCHMARK(BM_IdlePageFrame);

void BM_TypingFrame(benchmark::State& state) { RenderPages(state, false, true); }
BENCHMARK(BM_TypingFrame);

void BM_PageLayout(benchmark::State& state) {
  cTextView::impl& view = View();
  const message_t page = FullPage();
  const double t0 = Now();
  for (auto _ : state) benchmark::DoNotOptimize(view.Show(page, false, false));
  Report(state, Now() - t0);
  view.Clear();
}
BENCHMARK(BM_PageLayout);

}  // namespace
}  // namespace scene_bench
