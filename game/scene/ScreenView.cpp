/*
 * Drives the per-page animation from two flags. While actionsRunning_ is set, each frame updates
 * cImageAction and renders the scene straight into the target. When the actions end, the scene is
 * rendered once into the current screen, which every still frame then copies. The transition is
 * stepped the same way through cTransitView, and Finish renders the final scene into the current
 * screen so that the copy shows it.
 */
#include "scene/ScreenView.h"

#include "data/Config.h"
#include "graphic/ImageUtil.h"
#include "scene/ImageAction.h"
#include "scene/ImageScreen.h"
#include "scene/ImageView.h"
#include "scene/TransitAction.h"

class cScreenView::impl final : public cScreenView {
public:
  bool Start() override {
    actionsRunning_ = cImageAction::Instance()->Start();
    // The transition starts only when no action did, so a page never runs both at once.
    transitRunning_ = actionsRunning_ ? false : cTransitAction::Instance().Start();
    if (Config.noEffects) {
      cImageAction::Instance()->Finish();
      cTransitAction::Instance().Finish();
    }
    return actionsRunning_ || transitRunning_;
  }

  bool Render(sdk::graphic::Image& target) override {
    if (actionsRunning_) {
      if (cImageAction::Instance()->Update()) {
        cImageView::Instance()->Render(target);
        return true;
      }
      cImageView::Instance()->Render(cImageScreen::Instance()->GetCurrent());
      actionsRunning_ = false;
    }
    if (transitRunning_) {
      if (cTransitAction::Instance().Step()) {
        cTransitView::Instance().Render(target);
        return true;
      }
      transitRunning_ = false;
    }
    sdk::graphic::Copy(target, cImageScreen::Instance()->GetCurrent());
    return false;
  }

  void Finish() override {
    cImageAction::Instance()->Finish();
    cTransitAction::Instance().Finish();
    actionsRunning_ = false;
    transitRunning_ = false;
    cImageView::Instance()->Render(cImageScreen::Instance()->GetCurrent());
  }

  void End() override {
    Finish();
    cImageAction::Instance()->Reset();
    cTransitAction::Instance().Reset();
  }

private:
  bool actionsRunning_ = false;
  bool transitRunning_ = false;
};

cScreenView* cScreenView::Instance() {
  static cScreenView::impl instance;
  return &instance;
}
