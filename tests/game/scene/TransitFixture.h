#pragma once
// Shared set-up of the transition tests: a black old picture, a white new
// one and the rule "half", 400x600 of 255, so the left half of the screen
// has the rule 255 and the right half, which the rule does not reach, 0.
// Frames are taken at set times after the transition's start under the
// manual clock.
#include <cstdint>

#include "SceneFixture.h"
#include "scene/TransitCommand.h"

class TransitTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    cTransitCommand::Instance();
    WritePng("image/back", "old", SolidImage(3, 800, 600, 0x000000));
    WritePng("image/back", "new", SolidImage(3, 800, 600, 0xFFFFFF));
    WritePng("image/mask", "half", SolidImage(3, 400, 600, 0xFFFFFF));
    frame_ = sdk::graphic::Image(sdk::graphic::BGR, 800, 600);
  }

  // A blank scene with the old picture on screen, drawn and unchanged.
  static void ShowOld() {
    BlankScene();
    cImageView::Instance()->Assign(0, "old");
    cImageView::Instance()->Render(cImageScreen::Instance()->GetCurrent());
  }
  // Puts the new picture on the scene and starts the pending transition.
  bool StartNew() {
    cImageView::Instance()->Assign(0, "new");
    start_ = clock_.Now();
    return cTransitAction::Instance().Start();
  }
  // Steps and renders the frame ms after the start; false once it is over.
  bool FrameAt(int ms) {
    clock_.Set(start_ + static_cast<std::uint32_t>(ms));
    const bool running = cTransitAction::Instance().Step();
    cTransitAction::Instance().Render(frame_);
    return running;
  }
  // The grey level of the frame at (x, y); -1 where the channels differ.
  int Grey(int x, int y) const {
    const std::uint32_t p = PixelAt(frame_, x, y);
    return p == (p & 0xFF) * 0x010101u ? static_cast<int>(p & 0xFF) : -1;
  }

  sdk::graphic::Image frame_;
  std::uint32_t start_ = 0;
};
