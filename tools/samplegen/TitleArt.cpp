/*
 * Builds the frame sets of the title menu, the map, and the picture and music galleries, plus the
 * gallery pictures and the music tracks themselves. Shared helpers draw full screens, masks and
 * buttons, and AddButton gives every button four layers at one place, named "<title>#mask",
 * "#normal", "#active" and "#disable". The gallery thumbnails are sampled from
 * MakeGalleryPictures. Track(i) names tie the tracks, the music screen's title layers, its rows
 * and its pictures together.
 */
#include "TitleArt.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Art.h"
#include "BitmapFont.h"
#include "Canvas.h"
#include "OggWriter.h"

namespace samplegen {
namespace {

using sdk::graphic::Image;
using sdk::graphic::ImageSet;
using sdk::graphic::MakeLayer;

// The palette shared by all buttons: normal is kInk on kFace, active is kDark on kGold, and
// disabled uses kGrey.
const Rgb kInk = Hex(0xd8e0ff), kGold = Hex(0xffd870), kDark = Hex(0x302010), kFace = Hex(0x34407a);
const Rgb kGrey = Hex(0x606878);

// A single-channel white rounded rectangle that marks a button's area.
Image Mask(int w, int h) {
  Image img(1, w, h);
  Fill(img, RoundRect(0, 0, w, h, 6), Solid(Hex(0xffffff)));
  return img;
}

Image Button(int w, int h, const std::string& text, const Rgb& face, const Rgb& ink) {
  Image img(4, w, h);
  Fill(img, RoundRect(0, 0, w, h, 8), Solid(face), 0.95);
  DrawText(img, (w - TextWidth(text, 2)) / 2, (h - TextHeight(2)) / 2, text, ink, 2);
  return img;
}

// Mask, normal, active and disabled layers of a button at (x, y).
void AddButton(std::vector<ImageSet>& layers, const std::string& title, const std::string& label, int x, int y,
               int w, int h) {
  layers.push_back(MakeLayer(Mask(w, h), x, y, title + "#mask"));
  layers.push_back(MakeLayer(Button(w, h, label, kFace, kInk), x, y, title + "#normal"));
  layers.push_back(MakeLayer(Button(w, h, label, kGold, kDark), x, y, title + "#active"));
  layers.push_back(MakeLayer(Button(w, h, label, kGrey, Hex(0x9098a8)), x, y, title + "#disable"));
}

// A full screen with a vertical gradient and a heading.
Image Screen(const Rgb& top, const Rgb& bottom, const std::string& heading) {
  // Screens have depth 3, so they carry no alpha, unlike the depth-4 buttons.
  Image img(3, kScreenWidth, kScreenHeight);
  FillAll(img, VerticalGradient(0, top, kScreenHeight, bottom));
  DrawText(img, 30, 24, heading, kInk, 4);
  return img;
}

// Zero-pads to two digits: Two(7) gives "07". A larger number prints wider, e.g. 123 gives "123".
std::string Two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// The colour of gallery picture n (1..12), variant v (0, 1).
Rgb PictureColour(int n, int v) {
  // The hue moves 0.52 per picture, and the three channels are offset by 2.1 and 4.2, so each
  // colour channel stays within 20..220. For n = 1 the red channel is 120 + 100 * sin(0.52), about
  // 170. Variant 1 is the base mixed half-way toward a dark blue.
  const double hue = n * 0.52;
  const Rgb base{120 + 100 * std::sin(hue), 120 + 100 * std::sin(hue + 2.1), 120 + 100 * std::sin(hue + 4.2)};
  return v == 0 ? base : Mix(base, Hex(0x101020), 0.5);
}

Image Visual(int n, int v) {
  Image img(3, kScreenWidth, kScreenHeight);
  const Rgb colour = PictureColour(n, v);
  FillAll(img, VerticalGradient(0, colour, kScreenHeight, Mix(colour, Hex(0x000000), 0.6)));
  // The disc moves 120 pixels to the right for variant B and gains 10 pixels of radius per
  // picture, so n = 12 has radius 240.
  Fill(img, Circle(400 + 120 * v, 260, 120 + 10 * n), Solid(Mix(colour, Hex(0xffffff), 0.5)));
  const std::string label = "EVENT " + Two(n) + (v == 0 ? " A" : " B");
  // At the top, clear of the message window, ringed to read over the disc.
  DrawOutlinedText(img, (kScreenWidth - TextWidth(label, 5)) / 2, 40, label, kInk, Hex(0x101020), 5, 2);
  return img;
}

// A thumbnail: the picture shrunk five times, framed for the focus.
Image Thumb(const Image& picture, bool focus) {
  // Nearest sampling: each thumbnail pixel takes the picture pixel at five times its coordinates,
  // with no averaging. The three bytes are read in reverse order into Rgb. Stepping by Depth()
  // lets this read both 3- and 4-byte pictures.
  Image img(4, kCgThumbW, kCgThumbH);
  for (int y = 0; y < kCgThumbH; ++y)
    for (int x = 0; x < kCgThumbW; ++x) {
      const unsigned char* p = picture.Data() + (y * 5) * picture.Stride() + (x * 5) * picture.Depth();
      Blend(img, x, y, Rgb{double(p[2]), double(p[1]), double(p[0])}, 1.0);
    }
  // The focus frame is a 4-pixel gold ring: the outer rectangle minus the inset one.
  if (focus) Fill(img, Subtract(RoundRect(0, 0, kCgThumbW, kCgThumbH, 0), RoundRect(4, 4, kCgThumbW - 4, kCgThumbH - 4, 0)),
                  Solid(kGold));
  return img;
}

// Track(0) is "BGM101" and Track(21) is "BGM122".
std::string Track(int i) { return "BGM" + std::to_string(101 + i); }

}  // namespace

std::vector<std::string> TitleButtons() { return {"NEWGAME", "LOAD", "CG", "MUSIC", "CONFIG", "QUIT"}; }

std::vector<ImageSet> MakeTitle() {
  std::vector<ImageSet> layers;
  Image base = Screen(Hex(0x0c1030), Hex(0x402858), "");
  DrawText(base, (kScreenWidth - TextWidth("KESTRA", 10)) / 2, 100, "KESTRA", kGold, 10);
  DrawText(base, (kScreenWidth - TextWidth("A NIGHT OF STARS", 3)) / 2, 190, "A NIGHT OF STARS", kInk, 3);
  // "SEEN" sits 130 pixels left of the digit position, 5 pixels lower.
  DrawText(base, kDigitX - 130, kDigitY + 5, "SEEN", kInk, 2);
  // The per cent sign after the last digit: two dots and a stroke.
  Fill(base, Circle(kDigitX + kDigitW + 5, kDigitY + 5, 3), Solid(kInk));
  Fill(base, Circle(kDigitX + kDigitW + 15, kDigitY + 19, 3), Solid(kInk));
  Fill(base, Capsule(kDigitX + kDigitW + 16, kDigitY + 2, kDigitX + kDigitW + 4, kDigitY + 22, 1.2), Solid(kInk));
  layers.push_back(MakeLayer(base, 0, 0, "BASE"));
  // Labels pair with TitleButtons() by index, so both lists must keep the same length and order.
  const char* labels[] = {"NEW GAME", "LOAD", "PICTURES", "MUSIC", "SETTINGS", "QUIT"};
  const std::vector<std::string> titles = TitleButtons();
  for (size_t i = 0; i < titles.size(); ++i)
    AddButton(layers, titles[i], labels[i], kTitleX, kTitleY + kTitleStep * static_cast<int>(i), kTitleButtonW,
              kTitleButtonH);
  // All ten digit layers share one position and differ only in the digit drawn.
  for (int d = 0; d < 10; ++d) {
    Image digit(4, kDigitW, kDigitH);
    DrawText(digit, 1, 2, std::to_string(d), kGold, 3);
    layers.push_back(MakeLayer(digit, kDigitX, kDigitY, std::to_string(d)));
  }
  // STAR is a blank 1x1 layer that only carries the position (660, 120).
  layers.push_back(MakeLayer(Image(1, 1, 1), 660, 120, "STAR"));
  return layers;
}

std::vector<ImageSet> MakeTitleStar() {
  std::vector<ImageSet> frames;
  for (int f = 0; f < 4; ++f) {
    Image img(4, 40, 40);
    // The star's arm length r runs 6, 10, 14 and 18 across the frames, and the tips at 20 ± r stay
    // inside the 40x40 image.
    const double r = 6 + 4 * f;
    Fill(img, Polygon({{20, 20 - r}, {23, 17}, {20 + r, 20}, {23, 23}, {20, 20 + r}, {17, 23}, {20 - r, 20}, {17, 17}}),
         Solid(kGold));
    frames.push_back(MakeLayer(img, 0, 0, "5"));
  }
  return frames;
}

std::vector<ImageSet> MakeMap() {
  std::vector<ImageSet> layers;
  Image base = Screen(Hex(0x183020), Hex(0x0c1810), "NIGHT WALK");
  // A crescent moon, a few stars and the dark line of the hills.
  Fill(base, Subtract(Circle(690, 90, 34), Circle(676, 80, 30)), Solid(Hex(0xf0f0d0)));
  for (int i = 0; i < 24; ++i) {
    // Scatters stars by stepping modulo: i = 1 gives (203, 139). Stars with x of 640 or more are
    // skipped, which keeps that strip near the moon clear.
    const int x = 30 + (i * 173) % 740, y = 80 + (i * 59) % 90;
    if (x < 640) Fill(base, Circle(x, y, 1.2 + i % 3 * 0.6), Solid(Hex(0xfff8e0)), 0.8);
  }
  Fill(base, Union(Ellipse(160, 640, 320, 150), Ellipse(600, 660, 360, 170)), Solid(Hex(0x081008)));
  layers.push_back(MakeLayer(base, 0, 0, "BASE"));
  // One anchor per place for each count of places shown: 1 + 2 + 3 = 6 layers, from "POS1on1" to
  // "POS3on3".
  for (int n = 1; n <= 3; ++n)
    for (int k = 1; k <= n; ++k)
      layers.push_back(MakeLayer(Image(1, 1, 1), kMapSlots[n - 1][k - 1][0], kMapSlots[n - 1][k - 1][1],
                                 "POS" + std::to_string(k) + "on" + std::to_string(n)));
  AddButton(layers, "CANCEL", "TITLE", kMapCancelX, kMapCancelY, kMapCancelW, kMapCancelH);
  return layers;
}

std::vector<ImageSet> MakeMapIcons() {
  std::vector<ImageSet> layers;
  const char* names[] = {"PARK", "LAKE", "HILL"};
  const Rgb colours[] = {Hex(0x40a060), Hex(0x4070c0), Hex(0xa07040)};
  for (int i = 0; i < 3; ++i) {
    const std::string title = names[i];
    const double c = kPlaceSize / 2.0;
    Image mask(1, kPlaceSize, kPlaceSize);
    Fill(mask, Circle(c, c, c - 2), Solid(Hex(0xffffff)));
    Image normal(4, kPlaceSize, kPlaceSize), active(4, kPlaceSize, kPlaceSize);
    Fill(normal, Circle(c, c, c - 2), Solid(colours[i]));
    Fill(active, Circle(c, c, c - 2), Solid(kGold));
    DrawText(normal, (kPlaceSize - TextWidth(title, 2)) / 2, 33, title, kInk, 2);
    DrawText(active, (kPlaceSize - TextWidth(title, 2)) / 2, 33, title, kDark, 2);
    layers.push_back(MakeLayer(mask, 0, 0, title + "#mask"));
    layers.push_back(MakeLayer(normal, 0, 0, title + "#normal"));
    layers.push_back(MakeLayer(active, 0, 0, title + "#active"));
  }
  return layers;
}

std::vector<gallery_picture_t> MakeGalleryPictures() {
  std::vector<gallery_picture_t> pictures;
  const char* backs[] = {"bg_room", "bg_park", "bg_night"};
  for (int v = 0; v < 3; ++v)
    pictures.push_back({"image/back", std::string("bg01") + char('a' + v), MakeBackground(backs[v])});
  for (int n = 1; n <= 12; ++n)
    for (int v = 0; v < 2; ++v) pictures.push_back({"image/visual", "ev" + Two(n) + char('a' + v), Visual(n, v)});
  return pictures;
}

std::vector<ImageSet> MakeCgGallery() {
  std::vector<ImageSet> layers;
  layers.push_back(MakeLayer(Screen(Hex(0x201838), Hex(0x0c0818), "PICTURES"), 0, 0, "BASE"));
  // A 4 by 3 grid of slots: i = 5 falls in column 1, row 1, at (220, 230).
  for (int i = 0; i < 12; ++i)
    layers.push_back(MakeLayer(Image(1, kCgThumbW, kCgThumbH), kCgX + kCgStepX * (i % 4), kCgY + kCgStepY * (i / 4),
                               "CG" + Two(i)));
  for (int p = 0; p < 2; ++p)
    AddButton(layers, "PAGE" + std::to_string(p), std::to_string(p + 1), kCgPageX, kCgPageY, kCgPageSize, kCgPageSize);
  AddButton(layers, "RETURN", "RETURN", kReturnX, kReturnY, kReturnW, kReturnH);
  return layers;
}

std::vector<ImageSet> MakeCgThumbs() {
  std::vector<ImageSet> layers;
  for (const gallery_picture_t& picture : MakeGalleryPictures()) {
    // Only the 'a' variants get thumbnails, 13 entries (bg01a and ev01a to ev12a), each in a plain
    // and a gold-framed version.
    if (picture.name.back() != 'a') continue;
    layers.push_back(MakeLayer(Thumb(picture.image, false), 0, 0, picture.name));
    layers.push_back(MakeLayer(Thumb(picture.image, true), 0, 0, picture.name + "/over/on"));
  }
  for (int b = 1; b <= 3; ++b) {
    Image badge(4, 24, 24);
    Fill(badge, Circle(12, 12, 11), Solid(kGold));
    DrawText(badge, 8, 5, std::to_string(b), kDark, 2);
    // Badges "1" to "3" sit near the thumbnail's top right corner, at x = 132.
    layers.push_back(MakeLayer(badge, kCgThumbW - 28, 4, std::to_string(b)));
  }
  Image mask(1, kCgThumbW, kCgThumbH);
  Fill(mask, RoundRect(0, 0, kCgThumbW, kCgThumbH, 0), Solid(Hex(0xffffff)));
  layers.push_back(MakeLayer(mask, 0, 0, "EMPTY#mask"));
  Image locked(4, kCgThumbW, kCgThumbH);
  Fill(locked, RoundRect(0, 0, kCgThumbW, kCgThumbH, 6), Solid(Hex(0x283040)));
  DrawText(locked, (kCgThumbW - TextWidth("LOCKED", 2)) / 2, 53, "LOCKED", kGrey, 2);
  layers.push_back(MakeLayer(locked, 0, 0, "EMPTY#disable"));
  return layers;
}

std::vector<sound_file_t> MakeTracks() {
  std::vector<sound_file_t> tracks;
  constexpr double kPi = 3.14159265358979;
  // Tracks are mono at 22050 Hz, half the game's other sound rate.
  constexpr int kRate = 22050;
  for (int i = 0; i < kTrackCount; ++i) {
    // Half a second of a chord of its own: a root rising by semitones.
    std::vector<float> pcm(kRate / 2);
    // The root rises a semitone per track, from 220 Hz (i = 0) to 440 Hz (i = 12). The second tone
    // is 1.26 times the root, close to a major third.
    const double root = 220.0 * std::pow(2.0, i / 12.0);
    for (size_t s = 0; s < pcm.size(); ++s) {
      // The sine envelope starts at zero, peaks mid-track and returns to zero, so the half-second
      // loops without a click. With two unit sines at 0.25 each, the peak stays within 0.5.
      const double t = double(s) / kRate, env = std::sin(kPi * s / pcm.size());
      pcm[s] = float(0.25 * env * (std::sin(2 * kPi * root * t) + std::sin(2 * kPi * root * 1.26 * t)));
    }
    tracks.push_back({"sound/bgm/" + Track(i) + ".ogg", ogg::EncodeVorbis(pcm, 1, kRate)});
  }
  return tracks;
}

std::vector<ImageSet> MakeBgmGallery() {
  std::vector<ImageSet> layers;
  layers.push_back(MakeLayer(Screen(Hex(0x102038), Hex(0x081018), "MUSIC"), 0, 0, "BASE"));
  // Row slots fill two columns: r = 3 is at (280, 124).
  for (int r = 0; r < 20; ++r) {
    Image mask(1, kRowW, kRowH);
    Fill(mask, RoundRect(0, 0, kRowW, kRowH, 0), Solid(Hex(0xffffff)));
    layers.push_back(MakeLayer(mask, kRowX + kRowStepX * (r % 2), kRowY + kRowStepY * (r / 2), "POS" + Two(r)));
  }
  layers.push_back(MakeLayer(Image(1, 1, 1), kTitleAreaX, kTitleAreaY, "TITLE"));
  Image knob(4, kKnobW, kKnobH);
  Fill(knob, RoundRect(0, 0, kKnobW, kKnobH, 6), Solid(kGold));
  layers.push_back(MakeLayer(knob, kKnobX, kKnobY, "BAR"));
  // BAR#mask spans the whole 436-pixel travel at the knob's position, while BAR itself is only 40
  // pixels tall.
  Image track(1, kKnobW, kBgmTrackH);
  Fill(track, RoundRect(0, 0, kKnobW, kBgmTrackH, 0), Solid(Hex(0xffffff)));
  layers.push_back(MakeLayer(track, kKnobX, kKnobY, "BAR#mask"));
  AddButton(layers, "UP", "UP", kKnobX - 10, kKnobY - 36, 40, 30);
  // UP sits above the travel and DOWN just below it, at y = 80 + 436 + 6 = 522.
  AddButton(layers, "DOWN", "DN", kKnobX - 10, kKnobY + kBgmTrackH + 6, 40, 30);
  AddButton(layers, "PLAY", "PLAY", kPlayX, kControlY, kControlW, kControlH);
  AddButton(layers, "STOP", "STOP", kStopX, kControlY, kControlW, kControlH);
  AddButton(layers, "BACK", "PREV", kBackX, kControlY, kControlW, kControlH);
  AddButton(layers, "NEXT", "NEXT", kNextX, kControlY, kControlW, kControlH);
  AddButton(layers, "CANCEL", "RETURN", kBgmCancelX, kControlY, 120, kControlH);
  for (int i = 0; i < kTrackCount; ++i) {
    Image title(4, 200, 30);
    DrawText(title, 0, 4, "TRACK " + std::to_string(i + 1), kInk, 3);
    // Every track title shares one spot, 160 pixels below TITLE's anchor, at (580, 240).
    layers.push_back(MakeLayer(title, kTitleAreaX, kTitleAreaY + 160, "T_" + Track(i)));
  }
  return layers;
}

std::vector<ImageSet> MakeBgmRows() {
  std::vector<ImageSet> layers;
  for (int i = 0; i < kTrackCount; ++i) {
    // For example "01 BGM101" for the first track.
    const std::string label = Two(i + 1) + " " + Track(i);
    layers.push_back(MakeLayer(Button(kRowW, kRowH, label, kFace, kInk), 0, 0, Track(i) + "#normal"));
    layers.push_back(MakeLayer(Button(kRowW, kRowH, label, kGold, kDark), 0, 0, Track(i) + "#active"));
    layers.push_back(MakeLayer(Button(kRowW, kRowH, label, Hex(0xc06040), kInk), 0, 0, Track(i) + "#disable"));
  }
  return layers;
}

std::vector<ImageSet> MakeBgmPictures() {
  std::vector<ImageSet> layers;
  for (int i = 0; i < kTrackCount; ++i) {
    Image img(3, 180, 140);
    // Reuses the gallery colours: i = 13 takes picture 2, variant 1.
    const Rgb colour = PictureColour(i % 12 + 1, i / 12);
    FillAll(img, VerticalGradient(0, colour, 140, Hex(0x000000)));
    // Draws i % 5 + 1 dots, so i = 7 gets three.
    for (int k = 0; k <= i % 5; ++k) Fill(img, Circle(30 + 30 * k, 70, 10), Solid(kInk));
    layers.push_back(MakeLayer(img, 0, 0, Track(i)));
  }
  return layers;
}

}  // namespace samplegen
