#include "mode/ScreenImage.h"

namespace {

// Static construction must not throw: a failed allocation leaves the image
// empty, and EnsureScreenImage tries again inside the entry's handler.
sdk::graphic::Image MakeScreenImage() noexcept {
  try {
    return sdk::graphic::Image(sdk::graphic::BGR, kScreenWidth, kScreenHeight);
  } catch (...) {
    return sdk::graphic::Image();
  }
}

}  // namespace

sdk::graphic::Image ScreenImage = MakeScreenImage();

void EnsureScreenImage() {
  if (!ScreenImage.IsValid()) ScreenImage.Create(sdk::graphic::BGR, kScreenWidth, kScreenHeight);
}
