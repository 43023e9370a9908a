/*
 * MakeRule picks a level function by name, and Grey samples it at every pixel of a screen-sized
 * 3-byte grey image. A name it does not know throws.
 */
#include "Rules.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "Art.h"

namespace samplegen {
namespace {

using sdk::graphic::Image;

// A grey picture of level(x, y) in 0..1.
Image Grey(const std::function<double(int x, int y)>& level) {
  Image image(3, kScreenWidth, kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      // The level is clamped to 0..1, rounded to 0..255 and copied into all three bytes of the
      // pixel.
      const double v = std::fmin(std::fmax(level(x, y), 0.0), 1.0);
      std::memset(image.Data() + y * image.Stride() + x * 3, static_cast<int>(std::lround(v * 255)), 3);
    }
  return image;
}

}  // namespace

std::vector<std::string> RuleNames() { return {"rule_lr", "rule_circle", "rule_blinds"}; }

Image MakeRule(const std::string& name) {
  if (name == "rule_lr") return Grey([](int x, int) { return 1.0 - x / (kScreenWidth - 1.0); });
  if (name == "rule_circle") {
    const double cx = kScreenWidth / 2.0, cy = kScreenHeight / 2.0, corner = std::hypot(cx, cy);
    return Grey([=](int x, int y) { return 1.0 - std::hypot(x + 0.5 - cx, y + 0.5 - cy) / corner; });
  }
  // Each 40-row band runs from white on its top row to black on its 39th. For y = 45, the level is
  // 1 - 5/39 ≈ 0.872, which gives byte 222.
  if (name == "rule_blinds") return Grey([](int, int y) { return 1.0 - (y % 40) / 39.0; });
  throw std::runtime_error("no rule picture " + name);
}

}  // namespace samplegen
