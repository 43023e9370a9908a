#include "scene/TransitAction.h"

#include <cstdint>
#include <stdexcept>

#include "core/Timer.h"
#include "data/Config.h"
#include "data/GameData.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "graphic/blend/Transition.h"
#include "scene/CrushPlan.h"
#include "scene/ImageScreen.h"
#include "scene/ImageView.h"

namespace {

constexpr int kDefaultDuration = 500;

enum eKind : std::uint8_t { kFade = 0, kWipe = 1, kWipe2 = 2, kCrush = 3, kCrush2 = 4 };

}  // namespace

class cTransitAction::impl final : public cTransitAction {
public:
  impl() { Reset(); }

  void Reset() override {
    kind_ = kFade;
    duration_ = kDefaultDuration;
    progress_ = 0;
  }

  void Finish() override { duration_ = 0; }

  bool Start() override {
    if (Config.simpleEffects) kind_ = kFade;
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
    kind_ = kFade;
    duration_ = ms;
  }
  void SetWipe(const char* rule, int ms) override { SetRuled(kWipe, rule, ms); }
  void SetWipe2(const char* rule, int ms) override { SetRuled(kWipe2, rule, ms); }
  void SetCrush(const char* rule, int ms) override { SetRuled(kCrush, rule, ms); }
  void SetCrush2(const char* rule, int ms) override { SetRuled(kCrush2, rule, ms); }

  void Render(sdk::graphic::Image& target) override {
    cImageScreen* screens = cImageScreen::Instance();
    const sdk::graphic::Image& previous = screens->GetPrevious();
    const sdk::graphic::Image& current = screens->GetCurrent();
    const sdk::graphic::Image& rule = screens->GetWork();
    if (progress_ < 0) {
      sdk::graphic::Copy(target, current);
      return;
    }
    switch (kind_) {
      case kFade: sdk::graphic::CrossFade(target, previous, current, progress_); break;
      case kWipe: sdk::graphic::RuleWipe(target, previous, current, rule, progress_); break;
      case kWipe2: sdk::graphic::SoftRuleWipe(target, previous, current, rule, progress_); break;
      case kCrush: CrushEffect(target, previous, current, rule, progress_); break;
      case kCrush2: CrushEffect(target, previous, current, rule, 255 - progress_); break;
      default: break;
    }
  }

private:
  // The rule is loaded before anything is stored, so a rule that fails to
  // load leaves the pending transition whole.
  void SetRuled(eKind kind, const char* name, int ms) {
    s_LoadRule(name);
    planStale_ = true;
    kind_ = kind;
    duration_ = ms;
    if (kind == kCrush || kind == kCrush2) {
      // Read now, beside the picture's loading, rather than on the first frame.
      const sdk::graphic::Image& rule = cImageScreen::Instance()->GetWork();
      if (rule.Stride() > 0) PlanRule(rule.Data(), rule.Stride(), rule.Size() / rule.Stride());
    }
  }

  void PlanRule(const unsigned char* rule, int stride, int rows) {
    planStale_ = false;
    planStride_ = stride;
    planRows_ = rows;
    plan_.Build(rule, stride, rows);
  }

  // The rule picture into the work screen, over zeros. Throws the game-data
  // error with the work screen untouched.
  static void s_LoadRule(const char* name) {
    sdk::graphic::Image picture;
    cGameData::Instance()->LoadImage(picture, "image/mask", name);
    sdk::graphic::Image& work = cImageScreen::Instance()->GetWork();
    work.Clear();
    sdk::graphic::BlendBlt(work, picture, 0, 0);
  }

  // The previous picture falls down over the current one (crush::CrushBytes
  // says how). level is clamped to 0..255. The rule's plan, made when a crush
  // rule is set, is made here for a rule set otherwise or frames of another
  // shape.
  void CrushEffect(sdk::graphic::Image& target, const sdk::graphic::Image& previous,
                   const sdk::graphic::Image& current, const sdk::graphic::Image& rule, int level) {
    sdk::graphic::Copy(target, current);
    if (level < 0) level = 0;
    if (level > 255) level = 255;
    const int size = target.Size();
    const int stride = target.Stride();
    if (previous.Size() != size || rule.Size() != size)
      throw std::logic_error("cTransitAction::impl::s_CrushEffect:176");
    if (size == 0 || stride == 0) return;
    const crush::frame_t frame{target.Data(), previous.Data(), rule.Data(), stride, size / stride};
    if (planStale_ || planStride_ != frame.stride || planRows_ != frame.rows)
      PlanRule(frame.rule, frame.stride, frame.rows);
    if (plan_.Fits(frame.stride, frame.rows))
      crush::ActiveKernel().run(plan_, frame, level);
    else
      crush::CrushBytes(frame, level);
  }

  std::uint8_t kind_ = kFade;
  cTimer timer_;
  int duration_ = kDefaultDuration;
  int progress_ = 0;
  // The crush kinds' plan of the rule picture, built for frames of
  // planStride_ x planRows_ unless another rule was loaded since.
  crush::cCrushPlan plan_;
  bool planStale_ = true;
  int planStride_ = 0;
  int planRows_ = 0;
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
