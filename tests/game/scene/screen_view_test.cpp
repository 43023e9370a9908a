/*
 * Tests how cScreenView turns scene changes into frames. Start reports whether anything will
 * animate. Render draws one frame into the target and returns true while a cross-fade or a layer
 * move is still running. Finish jumps to the final state, and End resets the view between cases.
 * Time comes only from clock_, which Frame advances before each Render. The fixture starts the
 * target white, so a frame that skipped drawing shows. TearDown checks that no frame swapped out
 * the target's buffer and that the screens still own their two starting buffers, in either role.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "data/Config.h"
#include "graphic/blend/Blend.h"
#include "scene/ImageAction.h"
#include "scene/ImageScreen.h"
#include "scene/ImageView.h"
#include "scene/ScreenView.h"
#include "scene/TransitAction.h"

using sdk::graphic::Image;

namespace {

constexpr std::uint32_t kBack = 0x204060;

class ScreenViewTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    WritePng("system", "red", SolidImage(3, 100, 100, 0xFF0000));
    WritePng("image/back", "bg", SolidImage(3, 800, 600, kBack));
    frame_ = Image(sdk::graphic::BGR, 800, 600);
    // White is never what a correct frame shows here, so a pixel still at 0xFFFFFF means nothing
    // was drawn.
    sdk::graphic::BlendFill(frame_, 0xFFFFFF);  // stale content
    frameData_ = frame_.Data();
    cImageScreen* s = cImageScreen::Instance();
    screenData_[0] = s->GetCurrent().Data();
    screenData_[1] = s->GetPrevious().Data();
  }
  void TearDown() override {
    // No frame gave the target or the screens another buffer.
    EXPECT_EQ(frame_.Data(), frameData_);
    cImageScreen* s = cImageScreen::Instance();
    const unsigned char* now[2] = {s->GetCurrent().Data(), s->GetPrevious().Data()};
    // Either pairing is accepted, since a transition flips current and previous.
    EXPECT_TRUE((now[0] == screenData_[0] && now[1] == screenData_[1]) ||
                (now[0] == screenData_[1] && now[1] == screenData_[0]));
    SceneTest::TearDown();
  }
  bool Frame(int ms) {
    clock_.Advance(ms);
    return View()->Render(frame_);
  }
  // The hashes cover the whole image, so this holds only when the frame matches the current screen
  // throughout.
  bool ShowsCurrent() { return HashOf(frame_) == HashOf(cImageScreen::Instance()->GetCurrent()); }
  static cScreenView* View() { return cScreenView::Instance(); }

  Image frame_;
  const unsigned char* frameData_ = nullptr;
  const unsigned char* screenData_[2] = {};
};

TEST_F(ScreenViewTest, UnchangedSceneIsCopied) {
  // With nothing changed, Start returns false, and every frame is a plain copy of the black
  // current screen.
  EXPECT_FALSE(View()->Start());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Frame(30));
    EXPECT_TRUE(ShowsCurrent());
    EXPECT_EQ(PixelAt(frame_, 5, 5), 0u);
  }
}

TEST_F(ScreenViewTest, ChangedSceneCrossFades) {
  const unsigned char* shown = cImageScreen::Instance()->GetCurrent().Data();
  cImageView::Instance()->Assign(0, "bg");
  ASSERT_TRUE(View()->Start());
  // Start flips before drawing: the old picture becomes previous and the new scene is drawn into
  // current.
  EXPECT_EQ(cImageScreen::Instance()->GetPrevious().Data(), shown);  // flipped
  EXPECT_EQ(PixelAt(cImageScreen::Instance()->GetCurrent(), 5, 5), kBack);
  EXPECT_FALSE(cImageView::Instance()->IsDirty());

  EXPECT_TRUE(Frame(0));
  EXPECT_EQ(PixelAt(frame_, 5, 5), 0u);
  // 250 ms of a 500 ms fade gives level 127, so 0x20, 0x40 and 0x60 become 32*127>>8 = 15,
  // 64*127>>8 = 31 and 96*127>>8 = 47, which is 0x0F1F2F.
  EXPECT_TRUE(Frame(250));  // level 127: (0 * 128 + c * 127) >> 8
  EXPECT_EQ(PixelAt(frame_, 5, 5), 0x0F1F2Fu);
  EXPECT_TRUE(Frame(249));
  EXPECT_FALSE(Frame(1));
  EXPECT_TRUE(ShowsCurrent());
  EXPECT_FALSE(Frame(30));
}

TEST_F(ScreenViewTest, LayerMovesTakePrecedence) {
  const unsigned char* shown = cImageScreen::Instance()->GetCurrent().Data();
  cImageView::Instance()->Assign(12, "red");
  // The 100-wide red square sits centred at x 350..449. Moving it by 100 over 250 ms puts it at
  // 400..499 after 125 ms and at 450..549 at the end.
  cImageAction::Instance()->AddMove(12, 100, 0, 0, 0, 0, false);
  ASSERT_TRUE(View()->Start());
  EXPECT_EQ(cImageScreen::Instance()->GetCurrent().Data(), shown);  // no transition

  EXPECT_TRUE(Frame(125));  // drawn straight into the frame, moved by 50
  EXPECT_EQ(PixelAt(frame_, 499, 300), 0xFF0000u);
  EXPECT_EQ(PixelAt(frame_, 399, 300), 0u);
  // During the move the current screen is left untouched; only the frame shows the moving layer.
  EXPECT_EQ(PixelAt(cImageScreen::Instance()->GetCurrent(), 450, 300), 0u);
  EXPECT_FALSE(Frame(125));  // the end lands in the current screen
  EXPECT_TRUE(ShowsCurrent());
  EXPECT_EQ(PixelAt(frame_, 549, 300), 0xFF0000u);
  EXPECT_EQ(PixelAt(frame_, 449, 300), 0u);
  EXPECT_FALSE(Frame(30));
}

TEST_F(ScreenViewTest, FinishShowsTheFinalScene) {
  struct Case {
    bool move;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move ? "during moves" : "during a transition");
    View()->End();
    cImageView::Instance()->Assign(0, "bg");
    cImageView::Instance()->Assign(12, "red");
    if (c.move) cImageAction::Instance()->AddMove(12, 100, 0, 0, 0, 0, false);
    ASSERT_TRUE(View()->Start());
    EXPECT_TRUE(Frame(100));
    // Finish lands at once on the end state: the moved square at 450..549, or the unmoved one at
    // 350..449 after a plain fade.
    View()->Finish();
    EXPECT_FALSE(Frame(0));
    EXPECT_TRUE(ShowsCurrent());
    EXPECT_EQ(PixelAt(frame_, c.move ? 549 : 449, 300), 0xFF0000u);
    EXPECT_EQ(PixelAt(frame_, 5, 5), kBack);
    cImageView::Instance()->Assign(12, "");
  }
}

TEST_F(ScreenViewTest, FinishedTransitionShowsAtOnce) {
  cImageView::Instance()->Assign(0, "bg");
  // Once the transition has been finished before Start, there is nothing left to fade, and the
  // first frame already shows the background.
  cTransitAction::Instance().Finish();  // as an effect word does
  EXPECT_FALSE(View()->Start());
  EXPECT_FALSE(Frame(0));
  EXPECT_EQ(PixelAt(frame_, 5, 5), kBack);
}

TEST_F(ScreenViewTest, NoEffects) {
  // With effects off, a move is drawn at its end at once, and Render still returns true for that
  // one step.
  Config.noEffects = 1;
  cImageView::Instance()->Assign(12, "red");
  cImageAction::Instance()->AddMove(12, 100, 0, 0, 0, 0, false);
  ASSERT_TRUE(View()->Start());
  EXPECT_TRUE(Frame(0));  // still moving for one step, but drawn finished
  EXPECT_EQ(PixelAt(frame_, 549, 300), 0xFF0000u);
  EXPECT_FALSE(Frame(250));
  View()->End();

  cImageView::Instance()->Assign(0, "bg");
  EXPECT_TRUE(View()->Start());
  EXPECT_FALSE(Frame(0));  // the transition ends in the first frame
  EXPECT_EQ(PixelAt(frame_, 5, 5), kBack);
}

TEST_F(ScreenViewTest, EndRestoresStepAndFade) {
  // Both settings are changed and then End is called. The move still takes 250 ms and the fade 500
  // ms, which shows that End puts back the default step and fade.
  Line("anime", "1000");
  cTransitAction::Instance().SetFade(3000);
  View()->End();
  cImageView::Instance()->Assign(12, "red");
  cImageAction::Instance()->AddMove(12, 100, 0, 0, 0, 0, false);
  ASSERT_TRUE(View()->Start());
  EXPECT_TRUE(Frame(249));
  EXPECT_FALSE(Frame(1));
  View()->End();

  cImageView::Instance()->Assign(0, "bg");
  ASSERT_TRUE(View()->Start());
  EXPECT_TRUE(Frame(499));
  EXPECT_FALSE(Frame(1));
}

TEST_F(ScreenViewTest, LongFadeKeepsItsLevel) {
  cTransitAction::Instance().SetFade(10000000);
  cImageView::Instance()->Assign(0, "bg");
  ASSERT_TRUE(View()->Start());
  // 9999999 * 255 = 2549999745 is above the largest 32-bit signed int. The level must still come
  // out as 254, which gives blue 96 * 254 >> 8 = 95.
  EXPECT_TRUE(Frame(9999999));  // level 254, not a wrapped product
  EXPECT_EQ(PixelAt(frame_, 5, 5) & 0xFF, (0x60u * 254) >> 8);
  EXPECT_FALSE(Frame(1));
}

}  // namespace
