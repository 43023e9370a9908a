/*
 * Builds the layer lists of the save and load page and of its title animation, plus the cover laid
 * over the screen. MakeFilePage paints every static box into one BASE picture, then adds a named
 * layer for each interactive or text spot. These are button masks with normal, active and
 * sometimes disable faces, slot masks, and blank Place layers whose only content is a corner and a
 * size. SlotX and SlotY supply the slot corners for both the painted boxes and their masks, so the
 * two line up. The save flag changes only the page title and the first button's label here, and
 * the title in MakeFileAnime.
 */
#include "SaveArt.h"

#include <string>

#include "Art.h"
#include "BitmapFont.h"
#include "Canvas.h"

namespace samplegen {
namespace {

using sdk::graphic::Image;
using sdk::graphic::ImageSet;
using sdk::graphic::MakeLayer;

const Rgb kInk = Hex(0xd8e0ff), kDark = Hex(0x323232);
const Rgb kBox = Hex(0xe8ecf8), kGold = Hex(0xffd870), kFace = Hex(0x34407a);

constexpr int kThumbW = 276, kThumbH = 207;
constexpr int kChapterY = 274, kTimeY = 298, kMemoryY = 326, kMemoryCellW = 16, kMemoryCellH = 14;
constexpr int kCountX = 240, kCountY = 332, kProgY = 360, kProgH = 8;
constexpr int kSlotTextX = 8, kSlotChapterY = 6, kSlotDateY = 24, kSlotBarY = 42, kSlotBarW = 200, kSlotBarH = 6;

Image Mask(int w, int h, const Sdf& shape) {
  Image img(1, w, h);
  Fill(img, shape, Solid(Hex(0xffffff)));
  return img;
}

Image Button(int w, int h, const std::string& text, const Rgb& face, const Rgb& ink, double opacity) {
  Image img(4, w, h);
  Fill(img, RoundRect(0, 0, w, h, 6), Solid(face), opacity);
  // The label is centred with integer division at text scale 2. A label wider than the button gets
  // a negative x.
  DrawText(img, (w - TextWidth(text, 2)) / 2, (h - TextHeight(2)) / 2, text, ink, 2);
  return img;
}

Image Bar(int w, int h, const Rgb& colour) {
  Image img(4, w, h);
  // A radius of half the height rounds the ends fully, so a 6-high bar gets radius 3.
  Fill(img, RoundRect(0, 0, w, h, h / 2.0), Solid(colour));
  return img;
}

// A layer that only gives a place (and size).
ImageSet Place(int x, int y, int w, int h, const std::string& title) { return MakeLayer(Image(1, w, h), x, y, title); }

// A button's mask, normal, active and (optionally) disabled images.
void AddButton(std::vector<ImageSet>& layers, const std::string& title, const std::string& label, int x, int y, int w,
               int h, bool disable) {
  layers.push_back(MakeLayer(Mask(w, h, RoundRect(0, 0, w, h, 6)), x, y, title + "#mask"));
  layers.push_back(MakeLayer(Button(w, h, label, kFace, kInk, 0.95), x, y, title + "#normal"));
  layers.push_back(MakeLayer(Button(w, h, label, kGold, Hex(0x302010), 1.0), x, y, title + "#active"));
  if (disable) layers.push_back(MakeLayer(Button(w, h, label, Hex(0x808080), Hex(0x404040), 1.0), x, y, title + "#disable"));
}

// Slots 0..4 fill the first column top to bottom and 5..9 the second. Slot 7 lands at (320 + 236,
// 70 + 62 * 2) = (556, 194).
int SlotX(int i) { return kSlotX + kSlotColumnStep * (i / 5); }
int SlotY(int i) { return kSlotY + kSlotStep * (i % 5); }

}  // namespace

std::vector<ImageSet> MakeFilePage(bool save) {
  std::vector<ImageSet> layers;
  Image base(3, kScreenWidth, kScreenHeight);
  FillAll(base, VerticalGradient(0, Hex(0x24305c), kScreenHeight, Hex(0x101630)));
  DrawText(base, kDetailX, 18, save ? "SAVE" : "LOAD", kGold, 3);
  // The light rectangle goes first and the dark one 2 px inside it after, which leaves a 2 px
  // border round the thumbnail place. Swapping the order would hide the dark inside.
  Fill(base, RoundRect(kDetailX - 2, kSampleY - 2, kDetailX + kThumbW + 2, kSampleY + kThumbH + 2, 3), Solid(kInk));
  Fill(base, RoundRect(kDetailX, kSampleY, kDetailX + kThumbW, kSampleY + kThumbH, 0), Solid(Hex(0x0c1024)));
  // This box lies behind the chapter, time, memory icons and progress bar. It spans from 4 px
  // above kChapterY to 4 px below the bar's bottom.
  Fill(base, RoundRect(kDetailX, kChapterY - 4, kDetailX + kThumbW, kProgY + kProgH + 4, 6), Solid(kBox));
  DrawText(base, kDetailX, kQuickY - 16, "QUICK", kInk, 2);
  auto box = [&](int x, int y) { Fill(base, RoundRect(x, y, x + kSlotW, y + kSlotH, 6), Solid(kBox)); };
  // The boxes are painted at the same corners the DATA masks use below.
  for (int i = 0; i < 10; ++i) box(SlotX(i), SlotY(i));
  for (int q = 0; q < 3; ++q) box(kQuickX, kQuickY + kSlotStep * q);
  layers.push_back(MakeLayer(base, 0, 0, "BASE"));

  // The frame round the slot boxes.
  const int fx = kSlotX - 8, fy = kSlotY - 8, fw = kSlotColumnStep + kSlotW + 16, fh = kSlotStep * 4 + kSlotH + 16;
  // The frame encloses both slot columns and all five rows with an 8 px margin: 236 + 220 + 16 =
  // 472 wide and 62 * 4 + 52 + 16 = 316 high. Subtracting the inset rectangle leaves a 3 px ring.
  Image frame(4, fw, fh);
  Fill(frame, Subtract(RoundRect(0, 0, fw, fh, 8), RoundRect(3, 3, fw - 3, fh - 3, 6)), Solid(kInk));
  layers.push_back(MakeLayer(frame, fx, fy, "FRAME"));

  Image active(4, kSlotW, kSlotH);
  Fill(active, Subtract(RoundRect(0, 0, kSlotW, kSlotH, 6), RoundRect(3, 3, kSlotW - 3, kSlotH - 3, 4)), Solid(kGold));
  // A single highlight of slot size, placed at slot 0's corner.
  layers.push_back(MakeLayer(active, kSlotX, kSlotY, "DATA#active"));
  for (int i = 0; i < 10; ++i)
    layers.push_back(MakeLayer(Mask(kSlotW, kSlotH, RoundRect(0, 0, kSlotW, kSlotH, 6)), SlotX(i), SlotY(i),
                               "DATA" + std::to_string(i) + "#mask"));
  for (int q = 0; q < 3; ++q)
    layers.push_back(MakeLayer(Mask(kSlotW, kSlotH, RoundRect(0, 0, kSlotW, kSlotH, 6)), kQuickX,
                               kQuickY + kSlotStep * q, "DATAQ" + std::to_string(q) + "#mask"));
  // These 1x1 places only mark where the chapter and date text start, measured inside slot 0.
  layers.push_back(Place(kSlotX + kSlotTextX, kSlotY + kSlotChapterY, 1, 1, "DATA_CHAPTER"));
  layers.push_back(Place(kSlotX + kSlotTextX, kSlotY + kSlotDateY, 1, 1, "DATA_TIME"));
  layers.push_back(MakeLayer(Bar(kSlotBarW, kSlotBarH, Hex(0x4060c0)), kSlotX + kSlotTextX, kSlotY + kSlotBarY, "DATA_PROG"));

  Image badge(4, kNewW, kNewH);
  Fill(badge, RoundRect(0, 0, kNewW, kNewH, 4), Solid(Hex(0xe04040)));
  DrawText(badge, (kNewW - TextWidth("NEW", 1)) / 2, (kNewH - TextHeight(1)) / 2, "NEW", Hex(0xffffff), 1);
  // The badge sits at kNewDx, kNewDy inside slot 0's box.
  layers.push_back(MakeLayer(badge, kSlotX + kNewDx, kSlotY + kNewDy, "NEW"));

  layers.push_back(Place(kDetailX, kSampleY, kThumbW, kThumbH, "SAMPLE"));
  layers.push_back(Place(kDetailX + 4, kChapterY, 1, 1, "CHAPTER"));
  layers.push_back(Place(kDetailX + 4, kTimeY, 1, 1, "TIME"));
  layers.push_back(Place(kDetailX + 4, kMemoryY, kMemoryCellW, kMemoryCellH, "MEMORY"));
  // The memory icons are 2 px smaller than the MEMORY cell each way and are laid at the origin,
  // not in the detail box.
  Image off(4, kMemoryCellW - 2, kMemoryCellH - 2), on(4, kMemoryCellW - 2, kMemoryCellH - 2);
  Fill(off, Circle(7, 6, 5), Solid(Hex(0xa0a8c0)));
  Fill(on, Circle(7, 6, 5), Solid(Hex(0xe06080)));
  layers.push_back(MakeLayer(off, 0, 0, "MEMORY0"));
  layers.push_back(MakeLayer(on, 0, 0, "MEMORY1"));
  layers.push_back(Place(kCountX, kCountY, 1, 1, "MEM_TOTAL"));
  layers.push_back(MakeLayer(Bar(kThumbW - 8, kProgH, Hex(0x4060c0)), kDetailX + 4, kProgY, "PROG"));

  // PAGE0..PAGE9 carry the labels 1..10, and unlike the four buttons below they also get a disable
  // face.
  for (int i = 0; i < 10; ++i)
    AddButton(layers, "PAGE" + std::to_string(i), std::to_string(i + 1), kPageX + kPageStep * i, kPageY, kPageW, kPageH,
              true);
  const char* titles[] = {"EXT", "SAVE", "LOAD", "CANCEL"};
  // Only the first button's label depends on the page; its title stays EXT.
  const char* labels[] = {save ? "EXPORT" : "IMPORT", "SAVE", "LOAD", "BACK"};
  for (int n = 0; n < 4; ++n)
    AddButton(layers, titles[n], labels[n], kButtonX + kButtonStep * n, kButtonY, kButtonW, kButtonH, false);
  return layers;
}

std::vector<ImageSet> MakeFileAnime(bool save) {
  std::vector<ImageSet> layers;
  const std::string title = save ? "SAVE" : "LOAD";
  // The picture fits the title at text scale 6, with 20 px to its left and right and 12 px above
  // and below.
  const int w = TextWidth(title, 6) + 40, h = TextHeight(6) + 24;
  for (int k = 0; k < kFileAnimeFrames; ++k) {
    Image img(4, w, h);
    // Opacity rises by 0.08 a frame, from 0.3 at frame 0 to 0.86 at frame 7.
    Fill(img, RoundRect(0, 0, w, h, 10), Solid(Hex(0x24305c)), 0.3 + 0.08 * k);
    DrawText(img, 20, 12, title, kGold, 6);
    // Frame 0 starts 280 px right of centre, and each frame moves 40 px left, so the last frame is
    // centred.
    const int x = (kScreenWidth - w) / 2 + (kFileAnimeFrames - 1 - k) * 40;
    layers.push_back(MakeLayer(img, x, (kScreenHeight - h) / 2, std::string(1, 'F') + std::to_string(k)));
  }
  return layers;
}

Image MakeFileCover() {
  Image img(4, kScreenWidth, kScreenHeight);
  FillAll(img, Solid(Hex(0x080a18)));
  // Byte 0 of each 4-byte pixel is set as the alpha, the same way Veil does in ScreenArt. A value
  // of 140 covers about 55%.
  for (int i = 0; i < img.Width() * img.Height(); ++i) img.Data()[i * 4] = 140;
  return img;
}

}  // namespace samplegen
