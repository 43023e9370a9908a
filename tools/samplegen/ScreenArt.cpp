/*
 * Draws the layer lists of the choice box, the system menu and the backlog from a few shared
 * painters. Panel, Veil, Button, Arrow and Mask produce pictures, and Geometry produces layers
 * that carry only a corner and a size. Head and Portrait turn an actor picture into round face
 * icons. Buttons come as mask, normal and active layers at one corner. In the 4-byte pixels, byte
 * 0 is the alpha: Head weights colours by it and Veil sets it directly.
 */
#include "ScreenArt.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "Art.h"
#include "BitmapFont.h"
#include "Canvas.h"

namespace samplegen {
namespace {

using sdk::graphic::Image;
using sdk::graphic::ImageSet;
using sdk::graphic::MakeLayer;

const Rgb kInk = Hex(0xd8e0ff);
const Rgb kPanelTop = Hex(0x24305c), kPanelBottom = Hex(0x101630);
const Rgb kGold = Hex(0xffd870);

// A rounded panel with a light border, its inside at `opacity`.
Image Panel(int w, int h, double opacity) {
  Image img(4, w, h);
  Fill(img, RoundRect(0, 0, w, h, 10), Solid(kInk), 0.9);
  // The inside is inset 2 px, so the first, lighter fill shows as a 2 px border. Only the inside's
  // gradient takes `opacity`.
  Fill(img, RoundRect(2, 2, w - 2, h - 2, 8), VerticalGradient(0, kPanelTop, h, kPanelBottom), opacity);
  return img;
}

// A 1-byte mask: the shape white on black.
Image Mask(int w, int h, const Sdf& shape) {
  Image img(1, w, h);
  Fill(img, shape, Solid(Hex(0xffffff)));
  return img;
}

// The whole screen darkened by `alpha` (0..1), 4 bytes per pixel.
Image Veil(double alpha) {
  Image img(4, kScreenWidth, kScreenHeight);
  FillAll(img, Solid(Hex(0x080a18)));
  // The alpha is truncated, not rounded, so 0.55 gives 140 and 0.7 gives 178.
  const unsigned char a = static_cast<unsigned char>(alpha * 255);
  for (int i = 0; i < img.Width() * img.Height(); ++i) img.Data()[i * 4] = a;
  return img;
}

// A button: face colour, centred label.
Image Button(int w, int h, const std::string& text, const Rgb& face, const Rgb& ink, double opacity) {
  Image img(4, w, h);
  Fill(img, RoundRect(0, 0, w, h, 8), Solid(face), opacity);
  DrawText(img, (w - TextWidth(text, 2)) / 2, (h - TextHeight(2)) / 2, text, ink, 2);
  return img;
}

// One actor's head, cut from the actor picture and halved to kFaceSize.
Image Head(const std::string& who) {
  const Image actor = MakeActor(who, 1);
  // The face is cut from the 160 x 160 square at (70, 40) of the actor picture, and each output
  // pixel averages a 2 x 2 block.
  constexpr int kCutX = 70, kCutY = 40, kScale = 2;
  Image face(4, kFaceSize, kFaceSize);
  for (int y = 0; y < kFaceSize; ++y)
    for (int x = 0; x < kFaceSize; ++x) {
      // Averaged with the colours weighted by alpha.
      int sum[4] = {};
      for (int dy = 0; dy < kScale; ++dy)
        for (int dx = 0; dx < kScale; ++dx) {
          const unsigned char* p =
              actor.Data() + (kCutY + y * kScale + dy) * actor.Stride() + (kCutX + x * kScale + dx) * 4;
          sum[0] += p[0];
          // Weighting each colour by its alpha keeps transparent neighbours from darkening edges.
          // Alphas 255, 255, 0, 0 with colour 200 give alpha 127 and colour 200.
          for (int c = 1; c < 4; ++c) sum[c] += p[c] * p[0];
        }
      unsigned char* q = face.Data() + y * face.Stride() + x * 4;
      q[0] = static_cast<unsigned char>(sum[0] / (kScale * kScale));
      // A fully transparent block gets colour 0 rather than dividing by zero.
      for (int c = 1; c < 4; ++c) q[c] = static_cast<unsigned char>(sum[0] ? sum[c] / sum[0] : 0);
    }
  return face;
}

// A face on a round plate; `ring` the plate's rim colour.
Image Portrait(const Image& head, const Rgb& ring, double headOpacity) {
  Image img(4, kFaceSize, kFaceSize);
  const double c = kFaceSize / 2.0;
  // The rim has radius c - 1 and the plate c - 4, which leaves a 3 px ring in the rim colour.
  Fill(img, Circle(c, c, c - 1), Solid(ring));
  Fill(img, Circle(c, c, c - 4), VerticalGradient(0, Hex(0x3a4a80), kFaceSize, Hex(0x182040)));
  for (int y = 0; y < kFaceSize; ++y)
    for (int x = 0; x < kFaceSize; ++x) {
      const unsigned char* p = head.Data() + y * head.Stride() + x * 4;
      // Only head pixels inside the plate circle, where its value is negative, are blended, so the
      // rim stays clear. Bytes 3, 2 and 1 become the colour, and byte 0 scaled by headOpacity
      // becomes the opacity.
      if (Circle(c, c, c - 4)(x + 0.5, y + 0.5) < 0)
        Blend(img, x, y, Rgb{double(p[3]), double(p[2]), double(p[1])}, p[0] / 255.0 * headOpacity);
    }
  return img;
}

// A small loudspeaker in the lower right corner: the message has a voice.
void VoiceBadge(Image& img) {
  const double x = kFaceSize - 22, y = kFaceSize - 20;
  // The disc of radius 11 is centred at (kFaceSize - 13, kFaceSize - 12), so it stops 2 px from
  // the right edge and 1 px from the bottom.
  Fill(img, Circle(x + 9, y + 8, 11), Solid(kGold));
  Fill(img, Polygon({{x + 2, y + 5}, {x + 7, y + 5}, {x + 12, y + 1}, {x + 12, y + 15}, {x + 7, y + 11}, {x + 2, y + 11}}),
       Solid(Hex(0x302010)));
}

// An arrow button pointing up (dir -1) or down (dir 1).
Image Arrow(int dir, const Rgb& face, const Rgb& ink) {
  constexpr int kSize = 28;
  Image img(4, kSize, kSize);
  Fill(img, Circle(14, 14, 13), Solid(face));
  // Any dir that is not negative, zero included, draws the downward triangle.
  if (dir < 0)
    Fill(img, Polygon({{14, 7}, {22, 19}, {6, 19}}), Solid(ink));
  else
    Fill(img, Polygon({{6, 9}, {22, 9}, {14, 21}}), Solid(ink));
  return img;
}

// A layer that only carries its geometry: a blank grey picture of its size.
ImageSet Geometry(int x, int y, int w, int h, const std::string& title) { return MakeLayer(Image(1, w, h), x, y, title); }

}  // namespace

std::vector<ImageSet> MakeSelect() {
  std::vector<ImageSet> layers;
  for (int n = 1; n <= 4; ++n) {
    // Box n grows by one choice step per choice: n = 1 is 80 high and n = 4 is 212. All four share
    // the corner 30 px left of and 22 px above the first choice.
    const int w = kChoiceW + 60, h = kChoiceStep * n + 36;
    layers.push_back(MakeLayer(Panel(w, h, 0.92), kChoiceX - 30, kChoiceY - 22, "BOX" + std::to_string(n)));
  }
  // The canvas stays transparent: around its text the box shows through.
  layers.push_back(MakeLayer(Image(4, kChoiceW, kChoiceH), kChoiceX, kChoiceY, "SEL1"));
  // Choices 2..4 are blank geometry only. Choice k sits at kChoiceY + 44 * (k - 1), so k = 3 is at
  // 288.
  for (int k = 2; k <= 4; ++k)
    layers.push_back(Geometry(kChoiceX, kChoiceY + kChoiceStep * (k - 1), kChoiceW, kChoiceH, "SEL" + std::to_string(k)));
  return layers;
}

std::vector<ImageSet> MakeMenu() {
  std::vector<ImageSet> layers;
  Image base = Veil(0.55);
  // The panel holds seven button steps plus 60 px and starts 50 px above the first button,
  // covering 70..494 on screen. Its gradient runs over that span rather than the whole screen.
  const int panelH = kMenuStep * 7 + 60;
  Fill(base, RoundRect(kMenuX - 30, kMenuY - 50, kMenuX + kMenuButtonW + 30, kMenuY - 50 + panelH, 14),
       VerticalGradient(kMenuY - 50, kPanelTop, kMenuY - 50 + panelH, kPanelBottom), 0.9);
  DrawText(base, kMenuX + (kMenuButtonW - TextWidth("MENU", 3)) / 2, kMenuY - 38, "MENU", kInk, 3);
  layers.push_back(MakeLayer(base, 0, 0, "BASE"));
  // Button i sits at kMenuY + kMenuStep * i in this order, and the menu gets no disable faces.
  const char* titles[] = {"SAVE", "LOAD", "CONFIG", "KEYWORD", "MEMORY", "TITLE", "QUIT"};
  for (int i = 0; i < 7; ++i) {
    const std::string title = titles[i];
    const int y = kMenuY + kMenuStep * i;
    layers.push_back(
        MakeLayer(Mask(kMenuButtonW, kMenuButtonH, RoundRect(0, 0, kMenuButtonW, kMenuButtonH, 8)), kMenuX, y,
                  title + "#mask"));
    layers.push_back(MakeLayer(Button(kMenuButtonW, kMenuButtonH, title, Hex(0x34407a), kInk, 0.95), kMenuX, y,
                               title + "#normal"));
    layers.push_back(
        MakeLayer(Button(kMenuButtonW, kMenuButtonH, title, kGold, Hex(0x302010), 1.0), kMenuX, y, title + "#active"));
  }
  return layers;
}

std::vector<ImageSet> MakeLogBase() {
  std::vector<ImageSet> layers;
  Image base = Veil(0.7);
  DrawText(base, kLogBoxX, 14, "BACKLOG", kInk, 2);
  // The track is drawn 6 px in from each side of the bar, so the 20 px thumb overhangs an 8 px
  // groove.
  Fill(base, RoundRect(kBarX + 6, kBarY, kBarX + kBarW - 6, kBarY + kTrackH, 4), Solid(Hex(0x404a70)));
  layers.push_back(MakeLayer(base, 0, 0, "BASE"));

  Image thumb(4, kBarW, kThumbH);
  Fill(thumb, RoundRect(0, 0, kBarW, kThumbH, 6), Solid(kGold));
  layers.push_back(MakeLayer(thumb, kBarX, kBarY, "BAR"));
  layers.push_back(MakeLayer(Mask(kBarW, kTrackH, RoundRect(0, 0, kBarW, kTrackH, 0)), kBarX, kBarY, "BAR#mask"));

  struct arrow_t {
    const char* title;
    int dir, y;
  };
  // BACK sits 36 px above the track, which leaves 8 px under its 28 px arrow, and NEXT sits 8 px
  // below the track. Both are centred on the bar at x = kBarX + 10 - 14.
  for (const arrow_t& a : {arrow_t{"BACK", -1, kBarY - 36}, arrow_t{"NEXT", 1, kBarY + kTrackH + 8}}) {
    const std::string title = a.title;
    const int x = kBarX + kBarW / 2 - 14;
    layers.push_back(MakeLayer(Mask(28, 28, Circle(14, 14, 13)), x, a.y, title + "#mask"));
    layers.push_back(MakeLayer(Arrow(a.dir, Hex(0x34407a), kInk), x, a.y, title + "#normal"));
    layers.push_back(MakeLayer(Arrow(a.dir, kGold, Hex(0x302010)), x, a.y, title + "#active"));
  }

  // Both letters get the same corners: four boxes kLogBoxStep apart from kLogBoxY, at 40, 174, 308
  // and 442.
  for (const char letter : {'A', 'B'})
    for (int k = 0; k < 4; ++k) {
      const int y = kLogBoxY + kLogBoxStep * k;
      layers.push_back(Geometry(kLogBoxX, y, 1, 1, std::string("BOX_") + letter + std::to_string(k)));
      // Each face sits 14 px in and is centred in the box's height, (126 - 80) / 2 = 23 px down.
      layers.push_back(Geometry(kLogBoxX + 14, y + (kLogBoxH - kFaceSize) / 2, 1, 1,
                                std::string("FACE_") + letter + std::to_string(k)));
    }
  return layers;
}

std::vector<ImageSet> MakeLogBox() {
  std::vector<ImageSet> layers;
  layers.push_back(MakeLayer(Panel(kLogBoxW, kLogBoxH, 0.8), 0, 0, "BOX"));
  layers.push_back(MakeLayer(Mask(kLogBoxW, kLogBoxH, RoundRect(0, 0, kLogBoxW, kLogBoxH, 10)), 0, 0, "BOX#mask"));
  // NAME and TEXT start 30 px right of the face's width. TEXT is kLogBoxW - kFaceSize - 50 = 550
  // wide.
  layers.push_back(Geometry(kFaceSize + 30, 10, 120, 22, "NAME"));
  layers.push_back(Geometry(kFaceSize + 30, 38, kLogBoxW - kFaceSize - 50, 80, "TEXT"));
  return layers;
}

std::vector<ImageSet> MakeLogIcons() {
  std::vector<ImageSet> layers;
  for (const char* who : {"mei", "ken"}) {
    std::string code = who;
    // Shifting from 'a' to 'A' upper-cases lowercase letters only, turning "mei" into "MEI".
    std::transform(code.begin(), code.end(), code.begin(), [](char c) { return static_cast<char>(c - 'a' + 'A'); });
    const Image head = Head(who);
    Image normal = Portrait(head, kInk, 1.0);
    VoiceBadge(normal);
    Image active = Portrait(head, kGold, 1.0);
    VoiceBadge(active);
    layers.push_back(MakeLayer(normal, 0, 0, code + "#normal"));
    layers.push_back(MakeLayer(active, 0, 0, code + "#active"));
    // The disable face has a grey rim, the head at 60% opacity and no voice badge.
    layers.push_back(MakeLayer(Portrait(head, Hex(0x606878), 0.6), 0, 0, code + "#disable"));
  }
  return layers;
}

}  // namespace samplegen
