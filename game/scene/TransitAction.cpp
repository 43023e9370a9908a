#include "scene/TransitAction.h"

#include <cstdint>

#include "core/Timer.h"
#include "data/Config.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Transition.h"
#include "scene/ImageScreen.h"
#include "scene/ImageView.h"

namespace {

constexpr int kDefaultDuration = 500;

}  // namespace

class cTransitAction::impl final : public cTransitAction {
public:
  impl() { Reset(); }

  void Reset() override {
    kind_ = 0;
    duration_ = kDefaultDuration;
    progress_ = 0;
  }

  void Finish() override { duration_ = 0; }

  bool Start() override {
    if (Config.simpleEffects) kind_ = 0;
    progress_ = 0;
    timer_.Reset();
    cImageView* view = cImageView::Instance();
    if (!view->IsDirty()) {
      Finish();
      return false;
    }
    cImageScreen* screens = cImageScreen::Instance();
    screens->Flip();
    view->Render(screens->GetCurrent());
    return duration_ > 0;
  }

  bool Step() override {
    int elapsed = timer_.Elapsed();
    if (elapsed < 0) elapsed = 0;
    if (duration_ <= 0 || elapsed >= duration_) {
      progress_ = -1;
      return false;
    }
    // 64-bit, so long durations keep the level within 0..254.
    progress_ = static_cast<int>(static_cast<std::int64_t>(elapsed) * 255 / duration_);
    return true;
  }

  void SetFade(int ms) override {
    kind_ = 0;
    duration_ = ms;
  }

  void Render(sdk::graphic::Image& target) override {
    cImageScreen* screens = cImageScreen::Instance();
    if (progress_ < 0) {
      sdk::graphic::Copy(target, screens->GetCurrent());
      return;
    }
    if (kind_ == 0)
      sdk::graphic::CrossFade(target, screens->GetPrevious(), screens->GetCurrent(), progress_);
  }

private:
  std::uint8_t kind_ = 0;  // 0 cross-fade
  cTimer timer_;
  int duration_ = kDefaultDuration;
  int progress_ = 0;
};

cTransitAction& cTransitAction::Instance() {
  static cTransitAction::impl instance;
  return instance;
}

class cTransitView::impl final : public cTransitView {
public:
  void Render(sdk::graphic::Image& target) override { cTransitAction::Instance().Render(target); }
};

cTransitView& cTransitView::Instance() {
  static cTransitView::impl instance;
  return instance;
}
