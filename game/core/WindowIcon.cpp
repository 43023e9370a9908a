#include "core/WindowIcon.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kNight = 0x203a66;  // RGB of the square
constexpr std::uint32_t kGold = 0xf2c23c;   // RGB of the star
constexpr int kSamples = 4;                 // per pixel and axis

struct point_t {
  double x, y;
};

// Even-odd test against a closed polygon.
bool Inside(const point_t* corners, int count, double x, double y) {
  bool inside = false;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const point_t& a = corners[i];
    const point_t& b = corners[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// Inside the unit square [0,1]^2 with corners rounded by radius r.
bool InsideRounded(double x, double y, double r) {
  const double cx = std::clamp(x, r, 1 - r);
  const double cy = std::clamp(y, r, 1 - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

std::uint32_t Mix(std::uint32_t from, std::uint32_t to, int part, int whole) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = int(from >> shift & 0xff), b = int(to >> shift & 0xff);
    out |= std::uint32_t((a * (whole - part) + b * part + whole / 2) / whole) << shift;
  }
  return out;
}

}  // namespace

std::vector<std::uint32_t> MakeWindowIcon(int side) {
  side = std::clamp(side, 1, 256);
  // The star: outer radius 0.42, inner 0.42 x 0.382, first point straight up.
  point_t star[10];
  const double pi = std::acos(-1.0);
  for (int k = 0; k < 10; ++k) {
    const double radius = k % 2 ? 0.42 * 0.382 : 0.42;
    const double angle = -pi / 2 + k * pi / 5;
    star[k] = {0.5 + radius * std::cos(angle), 0.53 + radius * std::sin(angle)};
  }
  std::vector<std::uint32_t> pixels(std::size_t(side) * side);
  const int whole = kSamples * kSamples;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      int square = 0, gold = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double u = (x + (sx + 0.5) / kSamples) / side;
          const double v = (y + (sy + 0.5) / kSamples) / side;
          if (!InsideRounded(u, v, 0.18)) continue;
          ++square;
          if (Inside(star, 10, u, v)) ++gold;
        }
      }
      // Colour averaged over the covered samples; alpha is the coverage.
      const std::uint32_t rgb = square ? Mix(kNight, kGold, gold, square) : 0;
      const std::uint32_t alpha = std::uint32_t((square * 255 + whole / 2) / whole);
      pixels[std::size_t(y) * side + x] = alpha << 24 | rgb;
    }
  }
  return pixels;
}
