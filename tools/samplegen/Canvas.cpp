/*
 * Shapes are closures that return a signed distance in pixels, and paints are closures that return
 * a colour at a point. Fill samples both at each pixel centre, turns the distance into coverage
 * and passes it to Blend, which writes into the image's bytes according to its depth. The shape
 * combinators capture their operands by value, so a composed shape stays valid after the calls
 * that built it return. Before any per-pixel work, Fill skips 8x8 tiles that lie far from the
 * shape. FillOutlined runs two Fill passes in a fixed order, and FillAll blends every pixel
 * opaque.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace samplegen {
namespace {

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// The value is clamped before rounding, so a channel pushed out of range by an extrapolated Mix
// saturates at 0 or 255 and cannot wrap in the cast.
unsigned char Byte(double v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

// t is not clamped, so values outside 0..1 extrapolate past a or b; VerticalGradient clamps before
// calling.
Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Example: 0x28407a gives r 40, g 64, b 122.
Rgb Hex(unsigned rgb) {
  return {static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
          static_cast<double>(rgb & 0xFF)};
}

Paint Solid(const Rgb& colour) {
  return [colour](double, double) { return colour; };
}

Paint VerticalGradient(double y0, const Rgb& a, double y1, const Rgb& b) {
  // Example: from y0 0 to y1 600, a pixel centre at y 150 gets t 0.25, a quarter of the way from a
  // to b.
  return [=](double, double y) { return Mix(a, b, Clamp01((y - y0) / (y1 - y0))); };
}

void Blend(sdk::graphic::Image& image, int x, int y, const Rgb& c, double alpha) {
  // Coordinates outside the image and alpha of zero or less are ignored, so callers may pass
  // unclipped positions; alpha above 1 is capped next.
  if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height() || alpha <= 0) return;
  alpha = std::min(alpha, 1.0);
  unsigned char* p = image.Data() + y * image.Stride() + x * image.Depth();
  if (image.Depth() == 4) {
    const double below = p[0] / 255.0;
    // This is straight-alpha source over. out is above zero because alpha is, so the division in
    // mix is defined. Example: alpha 0.5 onto a fully transparent pixel gives out 0.5 and the
    // colour stays exactly c.
    const double out = alpha + below * (1 - alpha);
    auto mix = [&](unsigned char old, double value) {
      return Byte((value * alpha + old * below * (1 - alpha)) / out);
    };
    p[1] = mix(p[1], c.b);
    p[2] = mix(p[2], c.g);
    p[3] = mix(p[3], c.r);
    p[0] = Byte(out * 255.0);
  } else if (image.Depth() == 3) {
    p[0] = Byte(p[0] + (c.b - p[0]) * alpha);
    p[1] = Byte(p[1] + (c.g - p[1]) * alpha);
    p[2] = Byte(p[2] + (c.r - p[2]) * alpha);
  } else if (image.Depth() == 1) {
    // The weights 76, 150 and 30 sum to 256, so white maps to exactly 255; this lets a white fill
    // make a 1-byte mask whose value equals the coverage.
    const double grey = (76 * c.r + 150 * c.g + 30 * c.b) / 256.0;
    p[0] = Byte(p[0] + (grey - p[0]) * alpha);
  }
}

void Fill(sdk::graphic::Image& image, const Sdf& shape, const Paint& paint, double opacity, const Box& box) {
  const int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
  const int x1 = std::min(box.x1, image.Width()), y1 = std::min(box.y1, image.Height());
  // Tiles whose centre lies well outside the shape are passed whole; the
  // margin allows for shapes whose distance is only approximate.
  constexpr int kTile = 8;
  // 2 x (8 x 0.7072) + 1 is about 12.3 pixels. That is twice the half-diagonal of a tile plus one
  // pixel, which leaves room for approximate distances such as those of Ellipse or a polygon near
  // its corners.
  const double skip = 2 * (kTile * 0.7072) + 1;
  for (int ty = y0; ty < y1; ty += kTile) {
    for (int tx = x0; tx < x1; tx += kTile) {
      if (shape(tx + kTile / 2.0, ty + kTile / 2.0) > skip) continue;
      for (int y = ty; y < std::min(ty + kTile, y1); ++y) {
        for (int x = tx; x < std::min(tx + kTile, x1); ++x) {
          const double px = x + 0.5, py = y + 0.5;
          // Coverage example: a distance of 0 gives half cover, -0.5 or less gives full cover, and
          // +0.5 or more gives none.
          const double cover = Clamp01(0.5 - shape(px, py));
          if (cover > 0) Blend(image, x, y, paint(px, py), cover * opacity);
        }
      }
    }
  }
}

void FillOutlined(sdk::graphic::Image& image, const Sdf& shape, const Paint& paint, const Rgb& outlineColour,
                  double width, const Box& box) {
  // The outline pass must come first. Subtracting width grows a true-distance shape by width
  // pixels, and the shape drawn over it leaves a ring of that width. The lambda captures by
  // reference, which is valid because Fill returns before this function does.
  Fill(image, [&](double x, double y) { return shape(x, y) - width; }, Solid(outlineColour), 1.0, box);
  Fill(image, shape, paint, 1.0, box);
}

void FillAll(sdk::graphic::Image& image, const Paint& paint) {
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (image.Depth() == 4) image.Data()[y * image.Stride() + x * 4] = 0;
      // With alpha 1, Blend replaces the pixel: on 4-byte images out becomes 1, so alpha is
      // written as 255 and the colour is exactly the paint's.
      Blend(image, x, y, paint(x + 0.5, y + 0.5), 1.0);
    }
  }
}

Sdf Circle(double cx, double cy, double r) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf Ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    const double k = std::hypot(dx, dy);
    // At the centre the gradient is zero; returning minus the smaller radius avoids 0/0 and still
    // reads as deep inside.
    if (k == 0) return -std::min(rx, ry);
    // First-order distance: the implicit value over its gradient length.
    const double gx = dx / rx, gy = dy / ry;
    // k is the normalised radius, and its gradient length in pixels is |g|/k, so (k-1)/(|g|/k)
    // gives the formula. Example with rx = ry = 10 at 15 pixels out: k 1.5, |g| 0.15, result 5,
    // which is exact.
    return (k - 1) * k / std::max(std::hypot(gx, gy), 1e-9);
  };
}

Sdf RoundRect(double x0, double y0, double x1, double y1, double radius) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // The half-extents shrink by radius and radius is subtracted at the end, which rounds the
  // corners. Example RoundRect(1,1,39,39,8): at (20,1), qx -11 and qy 8 give 8 + 0 - 8 = 0, on the
  // edge.
  const double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  return [=](double x, double y) {
    const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
  };
}

Sdf Capsule(double ax, double ay, double bx, double by, double r) {
  return [=](double x, double y) {
    const double vx = bx - ax, vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    // t is the projection of the point onto ab, clamped so the ends are round; a zero-length
    // segment becomes a circle at a.
    const double t = len2 > 0 ? Clamp01(((x - ax) * vx + (y - ay) * vy) / len2) : 0;
    return std::hypot(x - (ax + vx * t), y - (ay + vy * t)) - r;
  };
}

Sdf Polygon(std::initializer_list<std::pair<double, double>> corners) {
  std::vector<std::pair<double, double>> p(corners);
  return [p](double x, double y) {
    // The result is the largest signed distance to the edge lines. It is exact inside a convex
    // polygon and falls short of the true distance outside near corners.
    double d = -1e9;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const auto& a = p[i];
      const auto& b = p[(i + 1) % p.size()];
      const double ex = b.first - a.first, ey = b.second - a.second;
      const double len = std::hypot(ex, ey);
      if (len == 0) continue;
      // Outward normal of a clockwise (screen) edge is (ey, -ex) / len.
      d = std::max(d, ((x - a.first) * ey - (y - a.second) * ex) / len);
    }
    return d;
  };
}

Sdf Ring(double cx, double cy, double r, double w) {
  // The band is 2w wide, centred on radius r.
  return [=](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - r) - w; };
}

Sdf Union(Sdf a, Sdf b) {
  return [a, b](double x, double y) { return std::min(a(x, y), b(x, y)); };
}
Sdf Intersect(Sdf a, Sdf b) {
  return [a, b](double x, double y) { return std::max(a(x, y), b(x, y)); };
}
Sdf Subtract(Sdf a, Sdf b) {
  // Negating b turns its inside into outside; the sign is right but the value is not an exact
  // distance.
  return [a, b](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}

}  // namespace samplegen
