#include "scene/TransitAction.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "core/Timer.h"
#include "data/Config.h"
#include "data/GameData.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "graphic/blend/Transition.h"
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
      case kCrush: s_CrushEffect(target, previous, current, rule, progress_); break;
      case kCrush2: s_CrushEffect(target, previous, current, rule, 255 - progress_); break;
      default: break;
    }
  }

private:
  // The rule is loaded before anything is stored, so a rule that fails to
  // load leaves the pending transition whole.
  void SetRuled(eKind kind, const char* name, int ms) {
    s_LoadRule(name);
    kind_ = kind;
    duration_ = ms;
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

  // The previous picture falls down over the current one: byte i of previous
  // lands d = floor((rule[i] + 75) * level^2 / 8192) rows lower in its
  // column, or leaves the picture; where several land on one byte the one of
  // the highest index wins, and where none lands the current picture shows.
  // level is clamped to 0..255.
  static void s_CrushEffect(sdk::graphic::Image& target, const sdk::graphic::Image& previous,
                            const sdk::graphic::Image& current, const sdk::graphic::Image& rule, int level) {
    sdk::graphic::Copy(target, current);
    if (level < 0) level = 0;
    if (level > 255) level = 255;
    const int sq = level * level;
    const int size = target.Size();
    const int stride = target.Stride();
    if (previous.Size() != size || rule.Size() != size)
      throw std::logic_error("cTransitAction::impl::s_CrushEffect:176");
    if (size == 0 || stride == 0) return;
    const int rows = size / stride;

    // The fall of each rule value, in rows and in bytes; it grows with the
    // value.
    int fall[256];
    std::ptrdiff_t offset[256];
    for (int r = 0; r < 256; ++r) {
      fall[r] = ((r + 75) * sq) >> 13;
      offset[r] = static_cast<std::ptrdiff_t>(fall[r]) * stride;
    }

    unsigned char* out = target.Data();
    const unsigned char* from = previous.Data();
    const unsigned char* rules = rule.Data();
    int highest = 255;  // the highest rule value whose bytes of this row land
    for (int y = 0; y < rows; ++y) {
      const int room = rows - 1 - y;  // rows below this one
      while (highest >= 0 && fall[highest] > room) --highest;
      if (highest < 0) break;  // this row and every later one fall out
      const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * stride;
      CrushRow(out + row, from + row, rules + row, stride, offset, highest);
    }
  }

  // One row: bytes whose rule value is at most `highest` land `offset[rule]`
  // bytes further on. Eight bytes of one rule value move as one block.
  static void CrushRow(unsigned char* out, const unsigned char* from, const unsigned char* rules, int count,
                       const std::ptrdiff_t* offset, int highest) {
    int x = 0;
    for (; x + 8 <= count; x += 8) {
      std::uint64_t block;
      std::memcpy(&block, rules + x, 8);
      const unsigned first = rules[x];
      if (block == first * 0x0101010101010101ull) {
        if (static_cast<int>(first) <= highest) std::memcpy(out + x + offset[first], from + x, 8);
        continue;
      }
      for (int k = x; k < x + 8; ++k) {
        const unsigned r = rules[k];
        if (static_cast<int>(r) <= highest) out[k + offset[r]] = from[k];
      }
    }
    for (; x < count; ++x) {
      const unsigned r = rules[x];
      if (static_cast<int>(r) <= highest) out[x + offset[r]] = from[x];
    }
  }

  std::uint8_t kind_ = kFade;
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
