/*
 * Draws the layer sets for the keyword and memory lists, item icons and labels, a notice with an
 * animated icon, and the gauge-and-buttons screen, plus that screen's banners and short tone
 * sounds. Every set follows one naming scheme. Titles stand alone or carry "#mask", "#normal",
 * "#active" or "#disable" for buttons and icons. Geometry layers are blank 1-byte images that
 * carry only a position, a size and a title. Sizes and positions come from named layout constants
 * such as kItemIcon, and colours mostly from the four palette values at the top.
 */
#include "KeywordArt.h"

#include <algorithm>
#include <cmath>

#include "Art.h"
#include "BitmapFont.h"
#include "Canvas.h"

namespace samplegen {
namespace {

using sdk::graphic::Image;
using sdk::graphic::ImageSet;
using sdk::graphic::MakeLayer;

const Rgb kInk = Hex(0xd8e0ff);
const Rgb kGold = Hex(0xffd870);
const Rgb kDeep = Hex(0x101630);
const Rgb kPanel = Hex(0x24305c);

Image MaskOf(int w, int h, const Sdf& shape) {
  Image img(1, w, h);
  // White blended into a 1-byte image becomes grey 255 scaled by coverage, so the mask follows the
  // shape's soft edge.
  Fill(img, shape, Solid(Hex(0xffffff)));
  return img;
}

ImageSet Geometry(int x, int y, int w, int h, const std::string& title) {
  // The image is only a carrier for x, y, w, h and the title; nothing is drawn into it.
  return MakeLayer(Image(1, w, h), x, y, title);
}

// The whole screen with a panel and a title, without alpha: it covers the
// screen beneath entirely.
Image Backdrop(const std::string& title) {
  Image img(3, kScreenWidth, kScreenHeight);
  FillAll(img, Solid(Hex(0x080a18)));
  // The panel is blended at 0.6 over the dark fill, so it stays translucent against the backdrop's
  // own colour.
  Fill(img, RoundRect(40, 60, 760, 590, 14), Solid(kPanel), 0.6);
  DrawText(img, 60, 24, title, kInk, 3);
  return img;
}

Image Button(int w, int h, const std::string& text, const Rgb& face, const Rgb& ink) {
  Image img(4, w, h);
  Fill(img, RoundRect(0, 0, w, h, 8), Solid(face));
  // The label is centred with integer division; at scale 2 it is 14 pixels high, so a 30-pixel
  // button puts it at y 8.
  DrawText(img, (w - TextWidth(text, 2)) / 2, (h - TextHeight(2)) / 2, text, ink, 2);
  return img;
}

void AddButton(std::vector<ImageSet>& layers, const std::string& title, const std::string& text, int x, int y,
               int w, int h) {
  // Unlike a square mask, this one follows the button's rounded corners.
  layers.push_back(MakeLayer(MaskOf(w, h, RoundRect(0, 0, w, h, 8)), x, y, title + "#mask"));
  layers.push_back(MakeLayer(Button(w, h, text, Hex(0x34407a), kInk), x, y, title + "#normal"));
  layers.push_back(MakeLayer(Button(w, h, text, kGold, Hex(0x302010)), x, y, title + "#active"));
  layers.push_back(MakeLayer(Button(w, h, text, Hex(0x303440), Hex(0x707888)), x, y, title + "#disable"));
}

Image CursorRing(int size, const Rgb& colour) {
  Image img(4, size, size);
  const double c = size / 2.0;
  // A radius of c-3 and a half-width of 2.5 put the outer edge 0.5 pixel inside the picture, so
  // the soft rim is not clipped.
  Fill(img, samplegen::Ring(c, c, c - 3, 2.5), Solid(colour));
  return img;
}

// A five-pointed star of radius r, turned by `turn` radians.
Sdf Star(double cx, double cy, double r, double turn = 0) {
  return [=](double x, double y) {
    const double a = std::atan2(y - cy, x - cx) - turn;
    const double d = std::hypot(x - cx, y - cy);
    // The edge radius swings between r at the five tips and 0.1 r in the notches, with a tip along
    // +x when turn is 0. Example: r 20 gives tips at 20 pixels and notches at 2. The value is a
    // radial difference, not an exact distance.
    const double edge = r * (0.55 + 0.45 * std::cos(5 * a));
    return d - edge;
  };
}

Image Icon(unsigned hue, int index, double light) {
  Image img(4, kItemIcon, kItemIcon);
  const double c = kItemIcon / 2.0;
  // light mixes the hue toward white: 0 keeps it and 0.45 brightens it for the active state. The
  // disc is that colour 35 % of the way to kDeep, so the star stands out.
  const Rgb base = Mix(Hex(hue), Hex(0xffffff), light);
  Fill(img, Circle(c, c, c - 2), Solid(Mix(base, kDeep, 0.35)));
  Fill(img, Star(c, c, c - 10), Solid(base));
  // Numbers start at 1 and sit in the top-left corner over the disc.
  DrawText(img, 4, 4, std::to_string(index + 1), kInk, 2);
  return img;
}

}  // namespace

std::vector<ImageSet> MakeKeywordList() {
  std::vector<ImageSet> layers;
  layers.push_back(MakeLayer(Backdrop("KEYWORDS"), 0, 0, "BASE"));
  // The ring is 8 pixels larger than an icon and offset by 4, so it circles a cell whose top-left
  // is the area origin.
  layers.push_back(MakeLayer(CursorRing(kItemIcon + 8, kGold), kKwAreaX - 4, kKwAreaY - 4, "CURSOR"));
  AddButton(layers, "CANCEL", "CLOSE", kCloseX, kCloseY, kCloseW, kCloseH);
  layers.push_back(Geometry(kKwAreaX, kInfoY, 600, 24, "INFO"));
  layers.push_back(Geometry(kKwAreaX, kKwAreaY, kKwCellW, kKwCellH, "AREA"));
  // The 1x1 LABEL layer at the origin carries only its title and position.
  layers.push_back(Geometry(0, 0, 1, 1, "LABEL"));
  return layers;
}

std::vector<ImageSet> MakeMemoryList() {
  std::vector<ImageSet> layers;
  layers.push_back(MakeLayer(Backdrop("MEMORIES"), 0, 0, "BASE"));
  layers.push_back(MakeLayer(CursorRing(kItemIcon + 8, kGold), kMemAreaX - 4, kMemAreaY - 4, "CURSOR"));
  layers.push_back(Geometry(kMemAreaX, kInfoY, 600, 24, "INFO"));
  layers.push_back(Geometry(kMemAreaX, kMemAreaY, kMemCellW, kMemCellH, "AREA"));
  layers.push_back(Geometry(0, 0, 1, 1, "LABEL"));
  Image thumb(4, kMemBarW, kMemThumbH);
  Fill(thumb, RoundRect(0, 0, kMemBarW, kMemThumbH, 6), Solid(kGold));
  layers.push_back(MakeLayer(thumb, kMemBarX, kMemBarY, "BAR"));
  Image track(4, kMemBarW, kMemTrackH);
  // The track is inset 6 pixels on each side of the bar width, while its mask below covers the
  // full rectangle, so the whole strip counts.
  Fill(track, RoundRect(6, 0, kMemBarW - 6, kMemTrackH, 4), Solid(Hex(0x404a70)));
  layers.push_back(MakeLayer(MaskOf(kMemBarW, kMemTrackH, RoundRect(0, 0, kMemBarW, kMemTrackH, 0)), kMemBarX,
                             kMemBarY, "BAR#mask"));
  layers.push_back(MakeLayer(track, kMemBarX, kMemBarY, "BAR#normal"));
  // The UP button ends 10 pixels above the track (40 up, 30 tall), and DOWN starts 10 pixels below
  // it.
  AddButton(layers, "BACK", "UP", kMemBarX - 20, kMemBarY - 40, 60, 30);
  AddButton(layers, "NEXT", "DOWN", kMemBarX - 20, kMemBarY + kMemTrackH + 10, 60, 30);
  AddButton(layers, "CANCEL", "CLOSE", kCloseX, kCloseY, kCloseW, kCloseH);
  return layers;
}

std::vector<ImageSet> MakeItemIcons(const std::vector<item_t>& items, unsigned hue, bool plates) {
  std::vector<ImageSet> layers;
  if (plates) {
    // The plate layers come first, before any item's layers, and only when plates is set.
    Image fresh(4, kItemIcon, kItemIcon), empty(4, kItemIcon, kItemIcon);
    Fill(fresh, RoundRect(0, 0, kItemIcon, kItemIcon, 10), Solid(kGold));
    DrawText(fresh, (kItemIcon - TextWidth("NEW", 2)) / 2, 25, "NEW", kDeep, 2);
    Fill(empty, RoundRect(0, 0, kItemIcon, kItemIcon, 10), Solid(Hex(0x303440)), 0.8);
    DrawText(empty, (kItemIcon - TextWidth("?", 3)) / 2, 22, "?", Hex(0x707888), 3);
    layers.push_back(MakeLayer(fresh, 0, 0, "NEW"));
    layers.push_back(MakeLayer(empty, 0, 0, "EMPTY"));
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& name = items[i].first;
    const int index = static_cast<int>(i);
    // The circular mask has radius kItemIcon/2, touching the picture's edges.
    layers.push_back(MakeLayer(MaskOf(kItemIcon, kItemIcon, Circle(kItemIcon / 2.0, kItemIcon / 2.0, kItemIcon / 2.0)),
                               0, 0, name + "#mask"));
    layers.push_back(MakeLayer(Icon(hue, index, 0.0), 0, 0, name + "#normal"));
    layers.push_back(MakeLayer(Icon(hue, index, 0.45), 0, 0, name + "#active"));
    // The disabled icon replaces the hue with a fixed grey and keeps the number.
    layers.push_back(MakeLayer(Icon(0x606878, index, 0.0), 0, 0, name + "#disable"));
  }
  return layers;
}

std::vector<ImageSet> MakeItemLabels(const std::vector<item_t>& items) {
  std::vector<ImageSet> layers;
  for (const item_t& item : items) {
    Image label(4, 300, 28);
    Fill(label, RoundRect(0, 0, 300, 28, 6), Solid(kDeep), 0.8);
    // A 2-scale line is 14 pixels high, so (28-14)/2 = 7 centres it vertically.
    DrawText(label, 8, (28 - TextHeight(2)) / 2, item.second, kGold, 2);
    layers.push_back(MakeLayer(label, kLabelX, kLabelY, item.first + "#label"));
  }
  return layers;
}

std::vector<ImageSet> MakeNotice(const std::string& title) {
  std::vector<ImageSet> layers;
  Image base(4, kScreenWidth, kScreenHeight);
  Fill(base, RoundRect(180, 200, 620, 360, 14), Solid(kPanel), 0.92);
  DrawText(base, 200, 210, title, kGold, 2);
  layers.push_back(MakeLayer(base, 0, 0, "BASE"));
  const int iconX = 210, iconY = 250;
  layers.push_back(Geometry(iconX, iconY, kItemIcon, kItemIcon, "ICON"));
  // The offset subtracts the label layers' own position (kLabelX, kLabelY from MakeItemLabels), so
  // the two added together come to (300, 270).
  layers.push_back(Geometry(300 - kLabelX, 270 - kLabelY, 1, 1, "LABEL"));
  // Frame 0, which a still notice shows throughout, is a whole plate with its
  // star; the later frames turn the star gold inside a widening flash.
  for (int k = 0; k < 8; ++k) {
    Image frame(4, kItemIcon, kItemIcon);
    const double c = kItemIcon / 2.0, t = k / 7.0;
    Fill(frame, Circle(c, c, c - 2), Solid(Mix(kPanel, kGold, 0.25 * t)));
    Fill(frame, Ring(c, c, c - 3, 1.5), Solid(kGold));
    // The flash ring grows 3.5 pixels per frame while its opacity falls: frame 1 has radius 9.5 at
    // about 0.89, and frame 7 radius 30.5 at 0.2.
    if (k > 0) Fill(frame, Ring(c, c, 6 + 3.5 * k, 2.0), Solid(Hex(0xffffff)), 1.0 - t * 0.8);
    // The star turns 0.15 rad per frame and moves from ink to full gold by frame 7.
    Fill(frame, Star(c, c, c - 8, 0.15 * k), Solid(Mix(kInk, kGold, t)));
    layers.push_back(MakeLayer(frame, iconX, iconY, "ICON" + std::to_string(k)));
  }
  return layers;
}

std::vector<ImageSet> MakeKestraFrames() {
  std::vector<ImageSet> layers;
  Image empty(4, kGaugeW, kGaugeH), full(4, kGaugeW, kGaugeH), frame(4, kGaugeW, kGaugeH);
  FillAll(empty, Solid(Hex(0x283050)));
  FillAll(full, VerticalGradient(0, Hex(0xff7050), kGaugeH, Hex(0xb02020)));
  // The frame is a 2-pixel rounded border, the outer shape minus the inner; the layer order puts
  // it over both gauge fills.
  Fill(frame, Subtract(RoundRect(0, 0, kGaugeW, kGaugeH, 4), RoundRect(2, 2, kGaugeW - 2, kGaugeH - 2, 3)),
       Solid(kInk));
  layers.push_back(MakeLayer(empty, kGaugeX, kGaugeY, "GAUGE"));
  layers.push_back(MakeLayer(full, kGaugeX, kGaugeY, "GAUGE2"));
  layers.push_back(MakeLayer(frame, kGaugeX, kGaugeY, "FRAME"));
  const char* buttons[][2] = {{"KEYWORD", "CLUE"}, {"BACK", "PREV"}, {"NEXT", "NEXT"}, {"CANCEL", "QUIT"}};
  // Each pair gives the layer title and its visible text; the buttons sit kKestraButtonStep apart
  // in one row.
  for (int i = 0; i < 4; ++i)
    AddButton(layers, buttons[i][0], buttons[i][1], kKestraButtonX + kKestraButtonStep * i, kKestraButtonY,
              kKestraButtonW, kKestraButtonH);
  return layers;
}

std::vector<picture_t> MakeKestraPictures() {
  std::vector<picture_t> pictures;
  const struct {
    const char* name;
    const char* text;
    unsigned colour;
  } banners[] = {{"kestra_start", "OBJECTION TIME", 0x3050c0},
                 {"kestra_sccess", "GOT IT!", 0x30a060},
                 {"kestra_fail", "MISS...", 0xa03030},
                 {"kestra_over", "GAME OVER", 0x501020}};
  for (const auto& b : banners) {
    Image img(4, 600, 120);
    Fill(img, RoundRect(0, 0, 600, 120, 20), Solid(Hex(b.colour)), 0.92);
    // At scale 5 the text is 35 pixels high, centred in the 120-pixel banner; the plate is 0.92
    // opaque.
    DrawText(img, (600 - TextWidth(b.text, 5)) / 2, (120 - TextHeight(5)) / 2, b.text, Hex(0xffffff), 5);
    pictures.push_back({b.name, img});
  }
  Image streak(4, kScreenWidth, 220);
  // The corners run clockwise on screen, as Polygon needs, making a band that slopes up to the
  // right.
  Fill(streak, Polygon({{0, 40}, {800, 0}, {800, 180}, {0, 220}}), Solid(Hex(0xffd870)), 0.85);
  pictures.push_back({"kestra_cutin", streak});
  Image cut(4, 260, 220);
  Fill(cut, Circle(130, 120, 90), Solid(Hex(0xf0d0b0)));
  // Two dark ellipses make the eyes and a thick segment the mouth, drawn over the face disc.
  Fill(cut, Ellipse(100, 110, 10, 14), Solid(kDeep));
  Fill(cut, Ellipse(160, 110, 10, 14), Solid(kDeep));
  Fill(cut, Capsule(105, 160, 155, 160, 5), Solid(Hex(0x802020)));
  pictures.push_back({"kestra_cut", cut});
  return pictures;
}

std::vector<std::pair<std::string, std::vector<float>>> MakeKestraSounds() {
  constexpr double kPi = 3.14159265358979323846;
  constexpr int kRate = 44100;
  // A run of tones: (hz, seconds), each with a short fade in and out.
  const auto tones = [&](std::initializer_list<std::pair<double, double>> notes) {
    std::vector<float> pcm;
    for (const auto& [hz, seconds] : notes) {
      const int n = static_cast<int>(seconds * kRate);
      for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Each tone fades in over 10 ms and out over its last 50 ms. Its phase restarts at 0, and
        // the fade-out keeps the seam between tones free of a jump.
        const double env = std::min({1.0, t / 0.01, (seconds - t) / 0.05});
        pcm.push_back(static_cast<float>(0.4 * env * std::sin(2 * kPi * hz * t)));
      }
    }
    return pcm;
  };
  // Example: SE_211 rises 523, 659, 784 Hz and lasts 0.49 s; a 0.12 s tone is 5292 samples.
  return {{"SE_211", tones({{523, 0.12}, {659, 0.12}, {784, 0.25}})},
          {"SE_040", tones({{784, 0.1}, {1047, 0.3}})},
          {"SE_202", tones({{330, 0.15}, {262, 0.3}})},
          {"SE_307", tones({{220, 0.3}, {196, 0.3}, {165, 0.6}})},
          {"SE_340", tones({{880, 0.08}, {1175, 0.08}, {1568, 0.2}})},
          {"kestra_cut", tones({{1200, 0.05}, {900, 0.05}, {1200, 0.1}})}};
}

}  // namespace samplegen
