/*
 * Drives the layer action queue directly under the fixture's manual clock, checking positions both
 * as stored in the record and as drawn through Apply. Moves queued per layer run in shared steps,
 * 250 ms by default: Start begins the first step, each Update after the clock advances reports
 * whether anything still moves, and a finished step adds its straight offset to the stored
 * position. Z-order actions are applied at Start or when the move before them ends, Finish
 * completes every queued move at once, and Reset drops them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SceneFixture.h"
#include "scene/ImageAction.h"
#include "scene/ImageScreen.h"
#include "scene/ImageView.h"

using sdk::graphic::Image;

namespace {

class ImageActionTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The two solid images give layers 12 and 13 distinct colours for the z-order test.
    WritePng("system", "red", SolidImage(3, 100, 100, 0xFF0000));
    WritePng("system", "blue", SolidImage(3, 100, 100, 0x0000FF));
    // Known stored positions on layers 1..3.
    for (int layer = 1; layer <= 3; ++layer) MoveTo(layer, 400, 600);
  }
  static cImageAction* Actions() { return cImageAction::Instance(); }
  // Adds the action's current offset to the stored x, so it reads where the layer is drawn
  // mid-step; y starts at 0 and is discarded, and Y does the reverse.
  static int X(int layer) {
    int x = ReadRecord().layers[layer].x, y = 0;
    Actions()->Apply(layer, x, y);
    return x;
  }
  static int Y(int layer) {
    int x = 0, y = ReadRecord().layers[layer].y;
    Actions()->Apply(layer, x, y);
    return y;
  }
  // Reads the record without Apply, showing only what finished steps have written.
  static int Stored(int layer) { return ReadRecord().layers[layer].x; }
};

TEST_F(ImageActionTest, NothingQueued) {
  // An empty queue has nothing to start, and Finish on it leaves layer 1 at its stored 400.
  EXPECT_FALSE(Actions()->Start());
  Actions()->Finish();
  EXPECT_EQ(X(1), 400);
}

TEST_F(ImageActionTest, ZOrderActionAloneAppliesAtStart) {
  // Rendering first clears the view's dirty state, so the check below sees only what Start did.
  cImageView::Instance()->Render(cImageScreen::Instance()->GetCurrent());
  Actions()->AddFront(4);
  // A z-order action with no move after it is applied inside Start, which then reports nothing to
  // animate.
  EXPECT_FALSE(Actions()->Start());
  EXPECT_TRUE(cImageView::Instance()->IsDirty());
}

TEST_F(ImageActionTest, LayersStepTogether) {
  // Layer 1 has two moves and layer 2 one; the layers share each step, so at 125 ms both are half
  // way (450 and 350) and at 250 ms layer 2 is done while layer 1 starts its second move from a
  // stored 500.
  Actions()->AddMove(1, 100, 0, 0, 0, 0, false);
  Actions()->AddMove(1, 100, 0, 0, 0, 0, false);
  Actions()->AddMove(2, -100, 0, 0, 0, 0, false);
  ASSERT_TRUE(Actions()->Start());
  clock_.Advance(125);
  EXPECT_TRUE(Actions()->Update());
  EXPECT_EQ(X(1), 450);
  EXPECT_EQ(X(2), 350);
  EXPECT_EQ(Stored(1), 400);  // nothing stored mid-step
  clock_.Advance(125);
  EXPECT_TRUE(Actions()->Update());  // layer 1's second move begins
  EXPECT_EQ(Stored(1), 500);
  EXPECT_EQ(Stored(2), 300);
  EXPECT_EQ(X(2), 300);
  clock_.Advance(250);
  // At 500 ms both queues are empty, so Update returns false and the second +100 is stored.
  EXPECT_FALSE(Actions()->Update());
  EXPECT_EQ(Stored(1), 600);
}

TEST_F(ImageActionTest, MoveShapesAtPointsOfTheStep) {
  // Each case is read at one moment of a 250 ms step: linear at 62 ms is 100 * 62 / 250 = 24.8,
  // cut to 24, while eased has reached 14; the bump peaks at mid-step and is back to -1 by 249 ms;
  // the wave reaches 9 near a quarter step and -10 near three quarters; the last case adds the
  // bump's peak of 40 to half of a straight 100.
  struct Case {
    int dx, dy, bx, by, wx;
    bool eased;
    int ms;
    int x, y;  // offsets from (400, 600)
  } cases[] = {
      {100, 0, 0, 0, 0, true, 125, 50, 0},     // eased: middle at mid-step
      {100, 0, 0, 0, 0, true, 62, 14, 0},      // eased starts slowly
      {100, 0, 0, 0, 0, false, 62, 24, 0},     // linear: in proportion
      {0, 0, 0, -50, 0, false, 125, 0, -50},   // bump: out at mid-step
      {0, 0, 0, -50, 0, false, 249, 0, -1},    // and nearly back
      {0, 0, 0, 0, 10, false, 62, 9, 0},       // wave: one way
      {0, 0, 0, 0, 10, false, 188, -10, 0},    // then the other
      {0, 100, 40, 0, 0, false, 125, 40, 50},  // parts add up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.ms << " ms, dx " << c.dx << " by " << c.by << " wx " << c.wx);
    // Reset before each case so an unfinished move from the case before cannot add to this one.
    Actions()->Reset();
    Actions()->AddMove(1, c.dx, c.dy, c.bx, c.by, c.wx, c.eased);
    ASSERT_TRUE(Actions()->Start());
    clock_.Advance(c.ms);
    ASSERT_TRUE(Actions()->Update());
    EXPECT_EQ(X(1) - 400, c.x);
    EXPECT_EQ(Y(1) - 600, c.y);
  }
  // A step's end stores only the straight part.
  Actions()->Reset();
  // Only the straight 100, 10 reaches the stored position; the bump and wave offsets are gone at
  // the step's end.
  Actions()->AddMove(1, 100, 10, 30, 30, 30, true);
  Actions()->Start();
  clock_.Advance(250);
  EXPECT_FALSE(Actions()->Update());
  EXPECT_EQ(X(1), 500);
  EXPECT_EQ(Y(1), 610);
}

TEST_F(ImageActionTest, ZOrderActionsBetweenMoves) {
  cImageView* view = cImageView::Instance();
  // Layer 13 is drawn above 12, so the centre pixel shows blue until a front action lifts red.
  view->Assign(12, "red");
  view->Assign(13, "blue");  // blue on top
  auto top = [&] {
    Image frame(sdk::graphic::BGR, 800, 600);
    view->Render(frame);
    return PixelAt(frame, 400, 300);
  };
  Actions()->AddFront(12);
  // A zero move still lasts a whole step, which holds the back action until 250 ms.
  Actions()->AddMove(12, 0, 0, 0, 0, 0, false);
  Actions()->AddBack(12);
  ASSERT_TRUE(Actions()->Start());
  EXPECT_EQ(top(), 0xFF0000u);  // front applied at once
  clock_.Advance(250);
  EXPECT_FALSE(Actions()->Update());
  EXPECT_EQ(top(), 0x0000FFu);  // back applied when the move ended
}

TEST_F(ImageActionTest, FinishResetAndStep) {
  Actions()->AddMove(1, 100, 0, 0, 0, 0, true);
  Actions()->AddMove(1, 100, 0, 0, 0, 0, true);
  // Finish runs both queued steps at once, storing 600, and leaves nothing for Start.
  Actions()->Finish();
  EXPECT_EQ(Stored(1), 600);
  EXPECT_FALSE(Actions()->Start());

  Actions()->AddMove(2, 100, 0, 0, 0, 0, false);
  Actions()->Start();
  clock_.Advance(100);
  Actions()->Update();
  EXPECT_NE(X(2), 400);
  // Reset discards the mid-step offset without storing it, so both drawn and stored x are 400
  // again.
  Actions()->Reset();  // dropped without trace
  EXPECT_EQ(X(2), 400);
  EXPECT_EQ(Stored(2), 400);

  for (int ms : {0, -5}) {
    // A step of 0 or -5 ms falls back to 250 ms: still moving at 249, done at 250.
    Actions()->SetStep(ms);
    Actions()->AddMove(3, 100, 0, 0, 0, 0, false);
    Actions()->Start();
    clock_.Advance(249);
    EXPECT_TRUE(Actions()->Update()) << ms;
    clock_.Advance(1);
    EXPECT_FALSE(Actions()->Update()) << ms;
  }
  // A positive step length is taken as given, so even a zero move ends exactly at 40 ms.
  Actions()->SetStep(40);
  Actions()->AddMove(3, 0, 0, 0, 0, 0, false);
  Actions()->Start();
  clock_.Advance(40);
  EXPECT_FALSE(Actions()->Update());
}

TEST_F(ImageActionTest, BadLayersAndHugeMoves) {
  EXPECT_THROW(Actions()->AddMove(20, 1, 0, 0, 0, 0, false), std::logic_error);
  EXPECT_THROW(Actions()->AddFront(-1), std::logic_error);
  EXPECT_THROW(Actions()->AddBack(20), std::logic_error);
  int x = 0, y = 0;
  EXPECT_THROW(Actions()->Apply(20, x, y), std::logic_error);
  // Offsets and stored positions saturate instead of wrapping.
  Actions()->AddMove(1, 2147483647, -2147483647 - 1, 2147483647, 0, 2147483647, false);
  // At 125 ms the first move's half straight part plus its bump already pass the int range, so the
  // drawn x is held at 2147483647; Finish then adds both straight parts, and 400 plus twice
  // 2147483647 and 600 minus twice 2147483648 saturate at the int limits.
  Actions()->AddMove(1, 2147483647, -2147483647 - 1, 0, 0, 0, false);
  Actions()->Start();
  clock_.Advance(125);
  Actions()->Update();
  EXPECT_EQ(X(1), 2147483647);
  Actions()->Finish();
  EXPECT_EQ(ReadRecord().layers[1].x, 2147483647);
  EXPECT_EQ(ReadRecord().layers[1].y, -2147483647 - 1);
}

}  // namespace
