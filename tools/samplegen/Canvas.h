#pragma once
// Anti-aliased drawing onto images of 3 (B, G, R) or 4 (A, B, G, R) bytes per
// pixel. Shapes are signed distance functions in pixels (negative inside);
// a pixel is covered by clamp(0.5 - distance) of the shape, so edges come out
// smooth with one evaluation per pixel. Painting composites "source over":
// on 4-byte images the alpha builds up, so shapes drawn on a transparent
// image give a picture with a soft outline.

#include <functional>

#include "graphic/Image.h"

namespace samplegen {

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0..255
};

using Sdf = std::function<double(double x, double y)>;
using Paint = std::function<Rgb(double x, double y)>;

// Pixel rectangle [x0, x1) x [y0, y1); the default covers any image.
struct Box {
  int x0 = -1000000, y0 = -1000000, x1 = 1000000, y1 = 1000000;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t);  // t 0 gives a, 1 gives b
Rgb Hex(unsigned rgb);                           // 0xRRGGBB
Paint Solid(const Rgb& colour);
// Linear gradient from colour a at y0 to b at y1 (clamped outside).
Paint VerticalGradient(double y0, const Rgb& a, double y1, const Rgb& b);

// Composites one pixel: colour c with weight alpha (0..1).
void Blend(sdk::graphic::Image& image, int x, int y, const Rgb& c, double alpha);
// Fills the shape, limited to box and the image.
void Fill(sdk::graphic::Image& image, const Sdf& shape, const Paint& paint, double opacity = 1.0,
          const Box& box = Box());
// Fills the shape grown by width pixels in outlineColour, then the shape.
void FillOutlined(sdk::graphic::Image& image, const Sdf& shape, const Paint& paint, const Rgb& outlineColour,
                  double width, const Box& box = Box());
// Every pixel of the image in paint, opaque (also on 4-byte images).
void FillAll(sdk::graphic::Image& image, const Paint& paint);

// Shapes.
Sdf Circle(double cx, double cy, double r);
Sdf Ellipse(double cx, double cy, double rx, double ry);  // near-exact close to the edge
Sdf RoundRect(double x0, double y0, double x1, double y1, double radius);
Sdf Capsule(double ax, double ay, double bx, double by, double r);  // thick segment
// Convex polygon with corners in clockwise order on screen (y down).
Sdf Polygon(std::initializer_list<std::pair<double, double>> corners);
// Band of half-width w around the circle of radius r: an arc when cut by another shape.
Sdf Ring(double cx, double cy, double r, double w);
Sdf Union(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);  // a without b

}  // namespace samplegen
