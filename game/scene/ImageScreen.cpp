/*
 * Keeps the scene's three 800x600 BGR buffers in one static built on the first Instance call. The
 * flag flipped_ picks which of first_ and second_ is current, so Flip exchanges their roles
 * without moving pixels.
 */
#include "scene/ImageScreen.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

}  // namespace

class cImageScreen::impl final : public cImageScreen {
public:
  impl()
      : first_(sdk::graphic::BGR, kWidth, kHeight),
        second_(sdk::graphic::BGR, kWidth, kHeight),
        work_(sdk::graphic::BGR, kWidth, kHeight) {}

  void Flip() override { flipped_ = !flipped_; }
  void Clear() override {
    first_.Clear();
    second_.Clear();
  }
  // While flipped_ is false, second_ is current and first_ is previous.
  sdk::graphic::Image& GetCurrent() override { return flipped_ ? first_ : second_; }
  sdk::graphic::Image& GetPrevious() override { return flipped_ ? second_ : first_; }
  sdk::graphic::Image& GetWork() override { return work_; }

private:
  sdk::graphic::Image first_;
  sdk::graphic::Image second_;
  sdk::graphic::Image work_;
  bool flipped_ = false;
};

cImageScreen* cImageScreen::Instance() {
  static cImageScreen::impl instance;
  return &instance;
}
