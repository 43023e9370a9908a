/*
 * Draws the two actor pictures and the tint filters from shape functions combined with Union,
 * Intersect and outlines. Each picture is painted back to front on a 4-channel canvas, so later
 * shapes cover earlier ones: back hair, then clothes and arms, then neck and head, then fringe,
 * accessories and Face last. MakeActor checks the expression and picks the actor, and MakeFilter
 * fills a 3-channel canvas with one gradient.
 */
#include <cmath>
#include <stdexcept>

#include "Art.h"
#include "Canvas.h"

namespace samplegen {
namespace {

using sdk::graphic::Image;

const Rgb kLine = Hex(0x3a2a2a);
const Rgb kSkin = Hex(0xffe2cc);

// Points above a wavy line: the lower edge of a fringe.
Sdf Above(double base, double amp, double freq) {
  // Returns y minus a sine wave around base; the line swings amp either side of base, e.g. 98 ± 9
  // for Mei's fringe.
  return [=](double x, double y) { return y - (base + amp * std::sin(x * freq)); };
}
// Sign-flipped counterpart of AboveLine: the two differ only in which side of the line gets
// positive values.
Sdf Below(double limit) {
  return [=](double, double y) { return limit - y; };
}
Sdf AboveLine(double limit) {
  return [=](double, double y) { return y - limit; };
}

// Eyes sit at x 124 and 176, mirrored about the canvas centre 150; expression 2 draws open eyes
// with iris and highlight, raised brows and a round mouth, any other value arcs cut from rings,
// and the blush follows either branch.
void Face(Image& img, int expression, const Rgb& eyeColour) {
  const double eyes[2] = {124, 176};
  if (expression == 2) {
    for (double ex : eyes) {
      FillOutlined(img, Ellipse(ex, 130, 10, 13), Solid(Hex(0xffffff)), kLine, 1.5);
      Fill(img, Circle(ex, 132, 6.5), Solid(eyeColour));
      Fill(img, Circle(ex + 2, 129, 2), Solid(Hex(0xffffff)));
      Fill(img, Capsule(ex - 10, 106, ex + 10, 104, 2), Solid(kLine));
    }
    FillOutlined(img, Ellipse(150, 164, 7, 9), Solid(Hex(0xb8404a)), kLine, 1.5);
  } else {
    for (double ex : eyes) {
      // The ring of radius 10 around y 136 is cut by the line y 134, keeping one side as a thin
      // eye arc.
      Fill(img, Intersect(Ring(ex, 136, 10, 2.2), AboveLine(134)), Solid(kLine));
      Fill(img, Capsule(ex - 10, 110, ex + 10, 112, 2), Solid(kLine));
    }
    // The mouth uses the same cut: the ring around y 148 is trimmed at 154.
    Fill(img, Intersect(Ring(150, 148, 15, 2.2), Below(154)), Solid(Hex(0x9a3a40)));
  }
  Fill(img, Ellipse(112, 152, 11, 6), Solid(Hex(0xff8a9a)), 0.45);
  Fill(img, Ellipse(188, 152, 11, 6), Solid(Hex(0xff8a9a)), 0.45);
}

Image Mei(int expression) {
  Image img(4, kActorWidth, kActorHeight);
  const Rgb hair = Hex(0x1e1c2a);
  // Back hair comes first, so the head and body drawn later cover all but its edges.
  FillOutlined(img, Union(Ellipse(150, 150, 82, 100), RoundRect(70, 150, 230, 340, 44)), Solid(hair), kLine, 2);
  // Dress with a collar, arms and hands.
  const Sdf dress = Union(RoundRect(78, 228, 222, 300, 30), Polygon({{84, 260}, {216, 260}, {246, 500}, {54, 500}}));
  FillOutlined(img, dress, VerticalGradient(228, Hex(0xe04a58), 500, Hex(0xa82a3c)), kLine, 2);
  Fill(img, Polygon({{148, 300}, {152, 300}, {152, 500}, {148, 500}}), Solid(Hex(0xf2c25a)));
  // side -1 and 1 mirror arm and hand about x 150: the left arm runs from x 80 to 62, the right
  // from 220 to 238.
  for (int side : {-1, 1}) {
    FillOutlined(img, Capsule(150 + side * 70, 262, 150 + side * 88, 410, 17), Solid(Hex(0xc83648)), kLine, 2);
    FillOutlined(img, Circle(150 + side * 89, 424, 14), Solid(kSkin), kLine, 2);
  }
  FillOutlined(img, RoundRect(136, 168, 164, 236, 10), Solid(kSkin), kLine, 2);
  FillOutlined(img, RoundRect(120, 222, 180, 244, 10), Solid(Hex(0xf2c25a)), kLine, 2);
  FillOutlined(img, Circle(150, 122, 60), Solid(kSkin), kLine, 2);
  // Fringe and side locks.
  Fill(img, Intersect(Circle(150, 116, 64), Above(98, 9, 0.16)), Solid(hair));
  Fill(img, Capsule(94, 100, 90, 210, 13), Solid(hair));
  Fill(img, Capsule(206, 100, 210, 210, 13), Solid(hair));
  FillOutlined(img, Circle(198, 70, 13), Solid(Hex(0xff5a6a)), kLine, 1.5);
  Fill(img, Circle(198, 70, 5), Solid(Hex(0xffe070)));
  Face(img, expression, Hex(0x4a2a1a));
  return img;
}

Image Ken(int expression) {
  Image img(4, kActorWidth, kActorHeight);
  const Rgb hair = Hex(0x7a4a26);
  // Jacket over a white shirt, arms and hands.
  const Sdf jacket = Union(RoundRect(70, 204, 230, 280, 34), Polygon({{74, 240}, {226, 240}, {240, 500}, {60, 500}}));
  FillOutlined(img, jacket, VerticalGradient(204, Hex(0x4a6cc0), 500, Hex(0x2c4488)), kLine, 2);
  Fill(img, Polygon({{124, 206}, {176, 206}, {150, 310}}), Solid(Hex(0xf6f6f6)));
  Fill(img, Polygon({{146, 228}, {154, 228}, {158, 298}, {150, 312}, {142, 298}}), Solid(Hex(0xd04040)));
  for (int side : {-1, 1}) {
    FillOutlined(img, Capsule(150 + side * 76, 242, 150 + side * 92, 400, 18), Solid(Hex(0x3a5aa8)), kLine, 2);
    FillOutlined(img, Circle(150 + side * 93, 415, 14), Solid(kSkin), kLine, 2);
  }
  FillOutlined(img, RoundRect(134, 168, 166, 214, 10), Solid(kSkin), kLine, 2);
  FillOutlined(img, Circle(150, 122, 60), Solid(kSkin), kLine, 2);
  // Short hair with a few spikes on top.
  const Sdf top = Intersect(Circle(150, 114, 66), Above(92, 7, 0.22));
  const Sdf spikes = Union(Polygon({{104, 70}, {120, 50}, {128, 78}}), Polygon({{150, 40}, {168, 62}, {140, 64}}));
  // Top and spikes are joined before filling so one outline runs around both.
  FillOutlined(img, Union(top, spikes), Solid(hair), kLine, 2);
  Face(img, expression, Hex(0x2a3a5a));
  return img;
}

}  // namespace

Image MakeActor(const std::string& who, int expression) {
  // The expression is checked before the name, so a bad expression is reported even for an unknown
  // actor.
  if (expression != 1 && expression != 2) throw std::runtime_error("samplegen: no such expression");
  if (who == "mei") return Mei(expression);
  if (who == "ken") return Ken(expression);
  throw std::runtime_error("samplegen: no actor named " + who);
}

Image MakeFilter(char variant) {
  // Only 'b' and 'c' have filters; the canvas has the actor pictures' size.
  Image img(3, kActorWidth, kActorHeight);
  if (variant == 'b')  // evening: warm light from above, darker below
    FillAll(img, VerticalGradient(0, Hex(0xfff0d8), kActorHeight, Hex(0xe0a080)));
  else if (variant == 'c')  // night: cool and dim
    FillAll(img, VerticalGradient(0, Hex(0xc4cef0), kActorHeight, Hex(0x8c98c8)));
  else
    throw std::runtime_error("samplegen: no filter for this variant");
  return img;
}

}  // namespace samplegen
