// Frames without a transition allocate nothing: the still scene, layers that
// move, and the message window typing and showing a complete page.
#include <gtest/gtest.h>

#include "CountingAllocator.h"
#include "TextFixture.h"
#include "scene/ImageAction.h"
#include "scene/ImageView.h"
#include "scene/ScreenView.h"

namespace {

using sdk::graphic::Image;

// Allocations made by `frames` calls of render, each after `ms` on the clock.
template <typename Render>
long AllocationsOver(cManualClock& clock, int frames, int ms, Render render) {
  const long before = kestra_test::AllocationCount();
  for (int i = 0; i < frames; ++i) {
    clock.Advance(ms);
    render();
  }
  return kestra_test::AllocationCount() - before;
}

class RenderAllocationTest : public TextTest {};

TEST_F(RenderAllocationTest, SceneFramesStillAndMoving) {
  WritePng("image/back", "bg", SolidImage(3, 800, 600, 0x204060));
  WritePng("system", "actor", SolidImage(4, 400, 600, 0x80FF0000));
  Image frame(3, 800, 600);
  cScreenView* view = cScreenView::Instance();

  // The count sees what a frame would allocate.
  ASSERT_EQ(AllocationsOver(clock_, 2, 0, [] { delete new int(1); }), 2);

  view->Start();
  EXPECT_EQ(AllocationsOver(clock_, 5, 30, [&] { view->Render(frame); }), 0) << "still";

  cImageView::Instance()->Assign(0, "bg");
  cImageView::Instance()->Assign(12, "actor");
  cImageAction::Instance()->AddMove(12, 300, 0, 0, 0, 0, false);
  ASSERT_TRUE(view->Start());
  view->Render(frame);  // the first frame of the move may set up its buffers
  EXPECT_EQ(AllocationsOver(clock_, 5, 20, [&] { EXPECT_TRUE(view->Render(frame)); }), 0) << "moving";
  view->End();
}

TEST_F(RenderAllocationTest, MessageWindowTypingAndComplete) {
  Config.unreadSpeed = 2;
  Image frame = Frame();
  ASSERT_TRUE(View().Show(Message("", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"), false, false));
  View().Render(frame, true, false, false);
  EXPECT_EQ(AllocationsOver(clock_, 5, 40, [&] { View().Render(frame, true, false, false); }), 0)
      << "typing";
  View().Finish();
  View().Render(frame, true, false, false);
  EXPECT_EQ(AllocationsOver(clock_, 5, 30, [&] { View().Render(frame, true, false, true); }), 0)
      << "complete";
}

}  // namespace
