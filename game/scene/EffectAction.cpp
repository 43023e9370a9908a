/*
 * Runs the script's screen effects as blocking loops over the game's input steps. Each effect
 * first calls Page to settle the scene into the current screen. Shake and Flash then use the
 * previous screen image as their scratch picture. Instance returns a test object set through
 * Install, or else one impl built on first use.
 */
#include "scene/EffectAction.h"

#include <cmath>

#include "core/SystemCommand.h"
#include "core/Timer.h"
#include "data/Config.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "mode/GameBase.h"
#include "mode/ScreenImage.h"
#include "scene/ImageAction.h"
#include "scene/ImageScreen.h"
#include "scene/ImageView.h"
#include "scene/Saturate.h"
#include "scene/TransitAction.h"

namespace {

constexpr int kFlashHold = 60;

// Holds the Install override; null means the built-in impl.
cEffectAction*& Installed() {
  static cEffectAction* effects = nullptr;
  return effects;
}

}  // namespace

class cEffectAction::impl final : public cEffectAction, public cGameBase {
public:
  impl() { BindKey(KEY_ENTER, SystemCommand::ADVANCE); }
  ~impl() override = default;

  void Page() override {
    cTransitAction::Instance().Finish();
    cImageAction::Instance()->Finish();
    sdk::graphic::Image& current = cImageScreen::Instance()->GetCurrent();
    cImageView::Instance()->Render(current);
    sdk::graphic::Copy(ScreenImage, current);
    Present(ScreenImage, true);
  }

  void Wait() override { Page(); }

  void WaitTime(int ms) override {
    Page();
    cTimer timer;
    while (Update()) {
      // Update returning false also ends the loop; with ms <= 0 the elapsed check stops it after
      // one step.
      if (IsSkipping() || timer.Elapsed() >= ms || GetCommand() == SystemCommand::ADVANCE) break;
    }
  }

  void Shake(int ax, int ay, int ms) override {
    Page();
    if (IsSkipping() || Config.noEffects) return;
    sdk::graphic::Image& current = cImageScreen::Instance()->GetCurrent();
    sdk::graphic::Image& frame = cImageScreen::Instance()->GetPrevious();
    // Seeds the scratch frame with the unshifted scene, so the first shifted blit has a full
    // background.
    sdk::graphic::BlendBlt(frame, current, 0, 0);
    cTimer timer;
    while (Update()) {
      if (IsSkipping()) break;
      const int t = timer.Elapsed();
      if (t >= ms) break;
      // Truncation keeps the shift below the amplitude: at t = 11, sin(11 / 7) is just under 1, so
      // ax = 8 gives 7.
      const int dx = SaturateTruncate(std::sin(t / 7.0) * ax);
      const int dy = SaturateTruncate(std::sin(t / 8.0) * ay);
      // The strip the shift uncovers keeps the frame before.
      sdk::graphic::BlendBlt(frame, current, dx, dy);
      Present(frame, true);
      if (GetCommand() == SystemCommand::ADVANCE) break;
    }
    // Takes one more input step and, unless that ends the loops, leaves the unshifted scene on the
    // window.
    if (Update()) Present(current, true);
  }

  void Flash(std::uint32_t colour, int count) override {
    Page();
    if (IsSkipping() || Config.noEffects) return;
    sdk::graphic::Image& current = cImageScreen::Instance()->GetCurrent();
    sdk::graphic::Image& field = cImageScreen::Instance()->GetPrevious();
    sdk::graphic::BlendFill(field, colour);
    cTimer timer;
    while (Update()) {
      if (IsSkipping()) break;
      // Restarted before each picture so each one is held a full kFlashHold ms.
      timer.Reset();
      Present(field, true);
      Hold(timer);
      timer.Reset();
      Present(current, true);
      Hold(timer);
      // A count of 1 or less still gives one flash.
      if (count <= 1) break;
      --count;
    }
  }

private:
  // Input steps until skipping or kFlashHold ms since the timer's start.
  void Hold(const cTimer& timer) {
    while (Update() && !IsSkipping() && timer.Elapsed() < kFlashHold) {
    }
  }
};

cEffectAction& cEffectAction::Instance() {
  if (Installed()) return *Installed();
  static cEffectAction::impl instance;
  return instance;
}

void cEffectAction::Install(cEffectAction* effects) { Installed() = effects; }
