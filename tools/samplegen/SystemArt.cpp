#include <cmath>
#include <string>

#include "Art.h"
#include "BitmapFont.h"
#include "Canvas.h"

namespace samplegen {
namespace {

using sdk::graphic::Image;
using sdk::graphic::MakeLayer;
using sdk::graphic::ImageSet;

// One frame of an indicator: the title is its duration in 40 ms units, the
// stored delay the same in milliseconds.
ImageSet Frame(const Image& image, int x, int y, int units) {
  ImageSet set = MakeLayer(image, x, y, std::to_string(units));
  set.info.delay = units * 40;
  return set;
}

// A layer that only carries its geometry: a blank grey picture of its size.
ImageSet Geometry(int x, int y, int w, int h, const std::string& title) { return MakeLayer(Image(1, w, h), x, y, title); }

// Message window placement on the 800x600 screen.
constexpr int kBaseX = 20, kBaseY = 420, kBaseW = 760, kBaseH = 172;
constexpr int kNameX = 36, kNameY = 378, kNameW = 184, kNameH = 46;
constexpr int kWaitX = 744, kWaitY = 536;

// Shortcut bar: buttons along the bottom of the message box.
constexpr int kButtonW = 54, kButtonH = 16, kButtonGap = 4, kButtonY = 570;

struct Shortcut {
  const char* title;
  const char* label;  // pop-up help
};
const Shortcut kShortcuts[] = {
    {"QSAVE", "QUICK SAVE"}, {"QLOAD", "QUICK LOAD"}, {"SAVE", "SAVE"},     {"LOAD", "LOAD"},
    {"LOG", "BACKLOG"},      {"AUTO", "AUTO MODE"},   {"SKIP", "SKIP MODE"}, {"HIDE", "HIDE WINDOW"},
    {"CONFIG", "SETTINGS"},  {"MENU", "SYSTEM MENU"}, {"QUIT", "QUIT GAME"},
};

Image Panel(int w, int h, double radius, const Rgb& top, const Rgb& bottom, double opacity, const Rgb& border) {
  Image img(4, w, h);
  Fill(img, RoundRect(0, 0, w, h, radius), Solid(border), 0.9);
  Fill(img, RoundRect(2, 2, w - 2, h - 2, radius - 2), VerticalGradient(0, top, h, bottom));
  // Lower the inside to the wanted opacity, keeping the border strong.
  for (int y = 3; y < h - 3; ++y)
    for (int x = 3; x < w - 3; ++x) {
      unsigned char* p = img.Data() + y * img.Stride() + x * 4;
      if (RoundRect(3, 3, w - 3, h - 3, radius - 3)(x + 0.5, y + 0.5) < -0.5)
        p[0] = static_cast<unsigned char>(p[0] * opacity);
    }
  return img;
}

Image Button(const std::string& text, const Rgb& face, const Rgb& ink, double opacity) {
  Image img(4, kButtonW, kButtonH);
  Fill(img, RoundRect(0, 0, kButtonW, kButtonH, 6), Solid(face), opacity);
  DrawText(img, (kButtonW - TextWidth(text, 1)) / 2, (kButtonH - TextHeight(1)) / 2, text, ink, 1);
  return img;
}

}  // namespace

std::vector<ImageSet> MakeMessageBox() {
  std::vector<ImageSet> layers;
  layers.push_back(MakeLayer(Panel(kNameW, kNameH, 12, Hex(0xe87a8a), Hex(0xb04a62), 0.92, Hex(0xfff0f4)), kNameX, kNameY,
                         "name"));
  layers.push_back(
      MakeLayer(Panel(kBaseW, kBaseH, 14, Hex(0x1c2448), Hex(0x0c1024), 0.78, Hex(0xd8e0ff)), kBaseX, kBaseY, "base"));
  // Text from 30 pixels inside the box; the name line centred on the plate.
  layers.push_back(Geometry(kBaseX + 30, kBaseY + 26, kBaseW - 60, 116, "text_box"));
  layers.push_back(Geometry(kNameX, kNameY + 10, kNameW, 24, "name_box"));
  layers.push_back(Geometry(kWaitX, kWaitY, kIndicatorSize, kIndicatorSize, "wait"));
  return layers;
}

std::vector<ImageSet> MakeWaitIndicator() {
  // A small triangle bobbing up and down.
  std::vector<ImageSet> frames;
  const int offsets[] = {0, 1, 3, 5, 6, 5, 3, 1};
  for (int dy : offsets) {
    Image img(4, 16, 14);
    FillOutlined(img, Polygon({{2, 3}, {14, 3}, {8, 12}}), Solid(Hex(0xfff4d0)), Hex(0x403020), 1);
    frames.push_back(Frame(img, 4, dy + 2, 2));
  }
  return frames;
}

std::vector<ImageSet> MakeSkipIndicator() {
  // Two arrows lighting up in turn.
  std::vector<ImageSet> frames;
  for (int lit = 0; lit < 3; ++lit) {
    Image img(4, kIndicatorSize, 14);
    for (int k = 0; k < 2; ++k) {
      const double x = 2 + k * 10;
      const Rgb c = (lit == k || lit == 2) ? Hex(0x9af0ff) : Hex(0x4a7a90);
      FillOutlined(img, Polygon({{x, 1}, {x + 9, 7}, {x, 13}}), Solid(c), Hex(0x102030), 1);
    }
    frames.push_back(Frame(img, 0, 5, 3));
  }
  return frames;
}

std::vector<ImageSet> MakeAutoIndicator() {
  // A ring of dots with one running around it.
  std::vector<ImageSet> frames;
  const double pi = std::acos(-1.0);
  for (int step = 0; step < 8; ++step) {
    Image img(4, kIndicatorSize, kIndicatorSize);
    for (int k = 0; k < 8; ++k) {
      const double a = k * pi / 4;
      const double x = 12 + 8 * std::cos(a), y = 12 + 8 * std::sin(a);
      const bool lit = k == step;
      Fill(img, Circle(x, y, lit ? 3.2 : 2.2), Solid(lit ? Hex(0xffe08a) : Hex(0xa0a8c0)), lit ? 1.0 : 0.7);
    }
    frames.push_back(Frame(img, 0, 0, 2));
  }
  return frames;
}

std::vector<std::string> ShortcutTitles() {
  std::vector<std::string> titles;
  for (const Shortcut& s : kShortcuts) titles.push_back(s.title);
  return titles;
}

std::vector<ImageSet> MakeShortcuts() {
  std::vector<ImageSet> layers;
  const int count = static_cast<int>(std::size(kShortcuts));
  const int right = kBaseX + kBaseW - 16;
  int x = right - count * kButtonW - (count - 1) * kButtonGap;
  for (const Shortcut& s : kShortcuts) {
    const std::string base = s.title;
    Image mask(1, kButtonW, kButtonH);
    Fill(mask, RoundRect(0, 0, kButtonW, kButtonH, 6), Solid(Hex(0xffffff)));
    layers.push_back(MakeLayer(mask, x, kButtonY, base + "#mask"));
    layers.push_back(MakeLayer(Button(base, Hex(0x2a3460), Hex(0xd8e0ff), 0.85), x, kButtonY, base + "#normal"));
    layers.push_back(MakeLayer(Button(base, Hex(0xffd870), Hex(0x302010), 1.0), x, kButtonY, base + "#active"));
    layers.push_back(MakeLayer(Button(base, Hex(0x50505a), Hex(0x9090a0), 0.7), x, kButtonY, base + "#disable"));
    // Pop-up help above the button, kept on the screen.
    const std::string help = s.label;
    const int w = TextWidth(help, 1) + 12, h = 15;
    Image label(4, w, h);
    Fill(label, RoundRect(0, 0, w, h, 4), Solid(Hex(0xfffbe8)), 0.95);
    DrawText(label, 6, 4, help, Hex(0x302820), 1);
    const int lx = std::min(x + (kButtonW - w) / 2, kScreenWidth - w - 4);
    layers.push_back(MakeLayer(label, lx, kButtonY - h - 3, base + "#label"));
    x += kButtonW + kButtonGap;
  }
  return layers;
}

}  // namespace samplegen
