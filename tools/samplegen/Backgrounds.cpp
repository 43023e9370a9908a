/*
 * Paints the three 800x600 backgrounds in code, each on a 3-channel canvas back to front so later
 * shapes cover earlier ones. Irregular details come from Lcg seeded with a fixed number per
 * picture, so every run yields the same pixels: the books in the room, the stars and skyline at
 * night. MakeBackground picks a painter by name, and BackgroundNames lists the same three names.
 */
#include <cmath>
#include <stdexcept>

#include "Art.h"
#include "Canvas.h"

namespace samplegen {
namespace {

using sdk::graphic::Image;

// Small deterministic generator, so every build draws the same pictures.
struct Lcg {
  // Advanced as a linear congruential sequence that wraps on overflow; with a 32-bit unsigned the
  // state cycles modulo 2^32.
  unsigned state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    // Keeps the top 24 of 32 bits and divides by 2^24, giving a value in [0, 1).
    return (state >> 8) / 16777216.0;
  }
};

Image Room() {
  Image img(3, kScreenWidth, kScreenHeight);
  // Wall and floor.
  FillAll(img, VerticalGradient(0, Hex(0xf3e3c8), 420, Hex(0xd9bf98)));
  Fill(img, Polygon({{0, 420}, {800, 420}, {800, 600}, {0, 600}}),
       VerticalGradient(420, Hex(0xa8744a), 600, Hex(0x7a4e2e)));
  for (int i = 0; i < 6; ++i) {
    // Board lines at 450 + 28i + 2i²: 450, 480, 514, 552, 594, the gaps widening by 4 each row.
    const double y = 450 + i * 28 + i * i * 2;
    Fill(img, Polygon({{0, y}, {800, y}, {800, y + 2}, {0, y + 2}}), Solid(Hex(0x5e3a20)), 0.5);
  }
  Fill(img, Polygon({{0, 410}, {800, 410}, {800, 422}, {0, 422}}), Solid(Hex(0xf7f0e4)));
  // Window with sky and a curtain.
  Fill(img, RoundRect(70, 80, 330, 330, 6), Solid(Hex(0xf8f4ec)));
  Fill(img, RoundRect(84, 94, 316, 316, 2), VerticalGradient(94, Hex(0x6fb2ea), 316, Hex(0xcfe9fb)));
  Fill(img, Ellipse(150, 170, 50, 18), Solid(Hex(0xffffff)), 0.9);
  Fill(img, Ellipse(240, 230, 60, 16), Solid(Hex(0xffffff)), 0.8);
  Fill(img, Polygon({{197, 94}, {203, 94}, {203, 316}, {197, 316}}), Solid(Hex(0xf8f4ec)));
  Fill(img, Polygon({{84, 202}, {316, 202}, {316, 208}, {84, 208}}), Solid(Hex(0xf8f4ec)));
  Fill(img, Polygon({{60, 70}, {120, 70}, {100, 350}, {50, 350}}), VerticalGradient(70, Hex(0xc04848), 350, Hex(0x902c30)));
  Fill(img, Polygon({{280, 70}, {340, 70}, {350, 350}, {300, 350}}), VerticalGradient(70, Hex(0xc04848), 350, Hex(0x902c30)));
  Fill(img, RoundRect(40, 60, 360, 74, 7), Solid(Hex(0x6b4428)));
  // Bookshelf on the right.
  Fill(img, RoundRect(520, 120, 740, 420, 4), Solid(Hex(0x7a4a28)));
  // One generator for all three shelves, three draws per book, so changing any book's draws shifts
  // every later book.
  Lcg rng{7};
  for (int shelf = 0; shelf < 3; ++shelf) {
    const double top = 140 + shelf * 92, bottom = top + 78;
    Fill(img, Polygon({{535, top}, {725, top}, {725, bottom}, {535, bottom}}), Solid(Hex(0x3e2414)));
    double x = 540;
    // Books 10 to 24 wide with 2-pixel gaps until x reaches 712; the last one can start just below
    // that.
    while (x < 712) {
      const double w = 10 + rng.Next() * 14, h = 50 + rng.Next() * 26;
      const Rgb c = Mix(Hex(0x2f5f8f), Hex(0xd08a3a), rng.Next());
      Fill(img, Polygon({{x, bottom - h}, {x + w, bottom - h}, {x + w, bottom}, {x, bottom}}), Solid(c));
      x += w + 2;
    }
  }
  // Small table with a cup.
  Fill(img, RoundRect(380, 360, 500, 372, 4), Solid(Hex(0x8a5a34)));
  Fill(img, Polygon({{392, 372}, {400, 372}, {400, 470}, {392, 470}}), Solid(Hex(0x6a4224)));
  Fill(img, Polygon({{480, 372}, {488, 372}, {488, 470}, {480, 470}}), Solid(Hex(0x6a4224)));
  Fill(img, RoundRect(428, 336, 452, 360, 4), Solid(Hex(0xffffff)));
  Fill(img, Ring(456, 348, 6, 2), Solid(Hex(0xffffff)));
  return img;
}

Image Park() {
  Image img(3, kScreenWidth, kScreenHeight);
  FillAll(img, VerticalGradient(0, Hex(0x3a86d8), 360, Hex(0xbfe2fa)));
  Fill(img, Circle(640, 90, 46), Solid(Hex(0xfff3b0)));
  Fill(img, Circle(640, 90, 70), Solid(Hex(0xfff3b0)), 0.25);
  Fill(img, Ellipse(180, 110, 80, 22), Solid(Hex(0xffffff)), 0.85);
  Fill(img, Ellipse(230, 96, 50, 20), Solid(Hex(0xffffff)), 0.85);
  Fill(img, Ellipse(470, 160, 70, 16), Solid(Hex(0xffffff)), 0.7);
  // Hills: points below a wavy horizon.
  auto hill = [](double base, double amp, double freq, double phase) {
    // Returns base plus the wave minus y, positive for points whose y is smaller than the wave.
    return [=](double x, double y) { return base + amp * std::sin(x * freq + phase) - y; };
  };
  Fill(img, hill(330, 24, 0.011, 0.5), VerticalGradient(300, Hex(0x6fa86a), 380, Hex(0x4f8a4e)));
  Fill(img, hill(380, 14, 0.017, 2.0), VerticalGradient(360, Hex(0x7cc46a), 600, Hex(0x3f8a36)));
  // A lake and a path.
  Fill(img, Ellipse(600, 420, 170, 34), VerticalGradient(386, Hex(0x8fd0f0), 454, Hex(0x4a90c8)));
  Fill(img, Polygon({{360, 380}, {420, 380}, {560, 600}, {240, 600}}), VerticalGradient(380, Hex(0xe6d2a8), 600, Hex(0xc8ac78)));
  // Trees.
  const double trees[][3] = {{90, 330, 1.0}, {200, 360, 1.2}, {720, 520, 1.5}};
  // Each row is x, base y and scale; trunk and crown sizes are multiplied by the scale, so the
  // tree at 1.5 is half as big again as the one at 1.0.
  for (const auto& t : trees) {
    const double x = t[0], y = t[1], s = t[2];
    Fill(img, Polygon({{x - 8 * s, y - 60 * s}, {x + 8 * s, y - 60 * s}, {x + 10 * s, y}, {x - 10 * s, y}}),
         Solid(Hex(0x6a4428)));
    const Sdf crown = Union(Circle(x, y - 110 * s, 50 * s), Union(Circle(x - 36 * s, y - 78 * s, 36 * s),
                                                                   Circle(x + 36 * s, y - 78 * s, 36 * s)));
    Fill(img, crown, VerticalGradient(y - 160 * s, Hex(0x5cb04a), y - 40 * s, Hex(0x2f7a2c)));
  }
  // Bench.
  Fill(img, RoundRect(40, 470, 190, 482, 3), Solid(Hex(0x9a6232)));
  Fill(img, RoundRect(40, 440, 190, 452, 3), Solid(Hex(0x9a6232)));
  Fill(img, Polygon({{52, 482}, {60, 482}, {60, 520}, {52, 520}}), Solid(Hex(0x404040)));
  Fill(img, Polygon({{170, 482}, {178, 482}, {178, 520}, {170, 520}}), Solid(Hex(0x404040)));
  return img;
}

Image Night() {
  Image img(3, kScreenWidth, kScreenHeight);
  FillAll(img, VerticalGradient(0, Hex(0x070b24), 600, Hex(0x27335e)));
  // The 160 stars draw four numbers each before the skyline starts drawing, so changing the star
  // count changes every building.
  Lcg rng{42};
  for (int i = 0; i < 160; ++i) {
    const double x = rng.Next() * 800, y = rng.Next() * 380, r = 0.6 + rng.Next() * 1.3;
    // The integer box passed last spans from 3 before to 4 after the truncated centre, more than
    // the largest radius 0.6 + 1.3 = 1.9.
    Fill(img, Circle(x, y, r), Solid(Hex(0xfff8e0)), 0.5 + rng.Next() * 0.5, {int(x) - 3, int(y) - 3, int(x) + 4, int(y) + 4});
  }
  Fill(img, Circle(600, 110, 90), Solid(Hex(0xf8f0c0)), 0.08);
  // A crescent: the moon disc minus a slightly smaller circle shifted 22 right and 14 up.
  Fill(img, Subtract(Circle(600, 110, 44), Circle(622, 96, 40)), Solid(Hex(0xfaf2c8)));
  // City skyline with lit windows.
  double x = 0;
  // Buildings 50 to 110 wide with 4-pixel gaps until x passes 800, standing on y 470 with heights
  // 120 to 280; the last one may run past the right edge.
  while (x < 800) {
    const double w = 50 + rng.Next() * 60, h = 120 + rng.Next() * 160;
    const double top = 470 - h;
    Fill(img, Polygon({{x, top}, {x + w, top}, {x + w, 470}, {x, 470}}), Solid(Mix(Hex(0x10142a), Hex(0x1c2240), rng.Next())));
    // Window rows every 18 pixels down and columns every 14 across, each lit when a draw falls
    // below 0.35.
    for (double wy = top + 12; wy < 455; wy += 18)
      for (double wx = x + 8; wx < x + w - 10; wx += 14)
        if (rng.Next() < 0.35)
          Fill(img, Polygon({{wx, wy}, {wx + 7, wy}, {wx + 7, wy + 9}, {wx, wy + 9}}), Solid(Hex(0xffd86a)), 0.9);
    x += w + 4;
  }
  // Park grass and a lamp in front.
  Fill(img, Polygon({{0, 470}, {800, 470}, {800, 600}, {0, 600}}), VerticalGradient(470, Hex(0x142a1c), 600, Hex(0x08140c)));
  Fill(img, Polygon({{96, 300}, {104, 300}, {106, 560}, {94, 560}}), Solid(Hex(0x303440)));
  Fill(img, Circle(100, 290, 60), Solid(Hex(0xffe6a0)), 0.18);
  Fill(img, Circle(100, 292, 14), Solid(Hex(0xfff2c0)));
  return img;
}

}  // namespace

std::vector<std::string> BackgroundNames() { return {"bg_room", "bg_park", "bg_night"}; }

// Unknown names throw rather than returning a blank image.
Image MakeBackground(const std::string& name) {
  if (name == "bg_room") return Room();
  if (name == "bg_park") return Park();
  if (name == "bg_night") return Night();
  throw std::runtime_error("samplegen: no background named " + name);
}

}  // namespace samplegen
