/*
 * Builds the demo's pictures, layered frame sets and PCM sounds entirely in code from Canvas
 * shapes and the bitmap font. Small helpers make text pictures, centred layers, gradient backdrops
 * and four-state arrow buttons. Each public Make function collects MakeLayer results whose titles,
 * bare or suffixed "#mask", "#normal", "#active" or "#disable", name each part. Viewer pictures
 * start from MakeActor and then pass through Recolour, Mirror and Shrink in that order. Sounds are
 * sums of decaying sine bells; the ending music lays bells on a fixed chord grid and fades its
 * tail.
 */
#include "DemoArt.h"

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

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;

// A transparent picture just large enough for text at scale.
Image TextImage(const std::string& text, const Rgb& colour, int scale) {
  // The text is drawn at (1,1) inside a picture two pixels larger each way, leaving a one-pixel
  // transparent margin round the glyphs.
  Image image(4, TextWidth(text, scale) + 2, TextHeight(scale) + 2);
  DrawText(image, 1, 1, text, colour, scale);
  return image;
}

ImageSet Centred(const Image& image, int y, const std::string& title) {
  // The x position uses integer division, so an odd leftover width puts the extra pixel on the
  // right.
  return MakeLayer(image, (kScreenWidth - image.Width()) / 2, y, title);
}

ImageSet CentredText(const std::string& text, const Rgb& colour, int scale, int y, const std::string& title) {
  return Centred(TextImage(text, colour, scale), y, title);
}

// Text ringed in dark blue, readable over the pale sun of the ending's dusk.
ImageSet CentredCredit(const std::string& text, int y) {
  constexpr int kScale = 4, kRing = 2;
  // The picture has room for the ring on every side plus a one-pixel margin, because the outline
  // reaches kRing pixels beyond the text's box. With scale 4, the text is 28 pixels high and the
  // picture 34.
  Image image(4, TextWidth(text, kScale) + 2 * kRing + 2, TextHeight(kScale) + 2 * kRing + 2);
  DrawOutlinedText(image, kRing + 1, kRing + 1, text, Hex(0xf0f0ff), Hex(0x141a38), kScale, kRing);
  return Centred(image, y, text);
}

Image Backdrop(unsigned top, unsigned bottom) {
  Image image(3, kScreenWidth, kScreenHeight);
  // The gradient runs from top at row 0 to bottom at the last row; the 3-byte image has no alpha,
  // so it covers whatever lies beneath.
  FillAll(image, VerticalGradient(0, Hex(top), kScreenHeight, Hex(bottom)));
  return image;
}

// One arrow button of state colour, pointing left or right, w x h.
Image Arrow(bool left, unsigned colour) {
  Image image(4, 40, 40);
  // The plate is inset one pixel so its soft edge fits inside the 40x40 picture.
  Fill(image, RoundRect(1, 1, 39, 39, 8), Solid(Hex(0x202838)));
  // Both corner lists run clockwise on screen, as Polygon needs; the left arrow's tip is at x 10
  // and the right arrow's at x 30.
  if (left)
    Fill(image, Polygon({{28, 8}, {28, 32}, {10, 20}}), Solid(Hex(colour)));
  else
    Fill(image, Polygon({{12, 8}, {30, 20}, {12, 32}}), Solid(Hex(colour)));
  return image;
}

Image Mask(int w, int h) {
  Image mask(1, w, h);
  // Every byte of the mask is 0xFF, so the whole 40x40 square of the button counts, not just its
  // rounded plate.
  for (int i = 0; i < mask.Size(); ++i) mask.Data()[i] = 0xFF;
  return mask;
}

void AddButton(std::vector<ImageSet>& layers, const std::string& name, int x, int y, bool left) {
  // The four layers share one position and differ only in the arrow colour: pale, gold or grey.
  layers.push_back(MakeLayer(Mask(40, 40), x, y, name + "#mask"));
  layers.push_back(MakeLayer(Arrow(left, 0xc0c8e0), x, y, name + "#normal"));
  layers.push_back(MakeLayer(Arrow(left, 0xffe080), x, y, name + "#active"));
  layers.push_back(MakeLayer(Arrow(left, 0x505868), x, y, name + "#disable"));
}

// Each pixel of a 4-byte picture through f(b, g, r), alpha kept.
template <class F>
Image Recolour(const Image& source, F f) {
  Image image(4, source.Width(), source.Height());
  const unsigned char* s = source.Data();
  unsigned char* d = image.Data();
  // Pixels are walked as one packed run of Width x Height 4-byte pixels, so both images must have
  // rows without padding; f gets pointers to the B, G, R bytes of source and destination.
  for (int i = 0; i < source.Width() * source.Height(); ++i, s += 4, d += 4) {
    d[0] = s[0];
    f(s + 1, d + 1);
  }
  return image;
}

Image Mirror(const Image& source) {
  Image image(source.Depth(), source.Width(), source.Height());
  const int depth = source.Depth();
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x)
      for (int k = 0; k < depth; ++k)
        image.Data()[y * image.Stride() + x * depth + k] =
            source.Data()[y * source.Stride() + (source.Width() - 1 - x) * depth + k];
  return image;
}

Image Shrink(const Image& source, int percent) {
  // This is nearest-neighbour sampling: destination (x, y) reads source (x*100/percent,
  // y*100/percent). At 80 %, a 200-pixel-wide source gives 160, and the last column 159 reads
  // source column 198.
  const int w = source.Width() * percent / 100, h = source.Height() * percent / 100, depth = source.Depth();
  Image image(depth, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < depth; ++k)
        image.Data()[y * image.Stride() + x * depth + k] =
            source.Data()[(y * 100 / percent) * source.Stride() + (x * 100 / percent) * depth + k];
  return image;
}

// A viewer picture: the actor with face f (0..2), costume c ('A' or 'B'),
// pose p ('0' faces right as drawn, '1' mirrored), young at 80 % size.
Image ViewerPicture(const std::string& who, int face, char costume, char pose, bool young) {
  // Faces 0 and 2 share one MakeActor picture; face 2 differs only by the yellow circle added
  // next.
  Image picture = MakeActor(who, face % 2 + 1);
  if (face == 2) Fill(picture, Circle(95, 95, 10), Solid(Hex(0xffd040)));  // a second hair clip
  if (costume == 'B')
    picture = Recolour(picture, [](const unsigned char* s, unsigned char* d) {
      // Strong reds (the clothes) turn blue; skin, hair and trim keep theirs.
      const bool clothes = s[1] * 10 < s[2] * 6;
      d[0] = clothes ? s[2] : s[0];
      d[1] = s[1];
      d[2] = clothes ? s[0] : s[2];
    });
  if (pose == '1') picture = Mirror(picture);
  if (young) picture = Shrink(picture, 80);
  return picture;
}

// A bell of `seconds` at `rate` Hz: the tone and a slightly sharp octave,
// dying away by e^-decay per second.
std::vector<float> Bell(double frequency, double seconds, double decay = 4.0, int rate = kRate) {
  // The sample count is truncated, so 1.2 s at 44100 Hz gives 52920 samples.
  std::vector<float> pcm(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < pcm.size(); ++i) {
    const double t = double(i) / rate;
    // The attack ramps linearly over the first 5 ms (t x 200 reaches 1), then the decay alone
    // shapes the sound. The peak stays under 0.4 x 1.3 = 0.52.
    const double envelope = std::exp(-decay * t) * std::min(1.0, t * 200);
    pcm[i] = static_cast<float>(0.4 * envelope *
                                (std::sin(2 * kPi * frequency * t) + 0.3 * std::sin(2 * kPi * 2.01 * frequency * t)));
  }
  return pcm;
}

// Adds `gain` x note into music from second `at` on, cut at the music's end.
void AddNote(std::vector<float>& music, const std::vector<float>& note, double at, float gain, int rate) {
  const size_t start = static_cast<size_t>(at * rate);
  // Overlapping notes add up; the start second is truncated to a sample, and any part past the end
  // of music is dropped.
  for (size_t i = 0; i < note.size() && start + i < music.size(); ++i) music[start + i] += gain * note[i];
}

// The ending's music, as long as the roll's 230 s, which stops it at its
// end: phrases of 12 s, each an arpeggio of half-second bells over one chord
// of C - Am - F - G with a bass bell every 3 s, a high answer in every fourth
// phrase. From 223 s it fades out (with the square of the time left), silent
// from 228.5 s, so the roll's stop cuts nothing. 22.05 kHz keeps the file and
// its encoding small.
std::vector<float> EndingMusic() {
  constexpr int kMusicRate = kEndingMusicRate;
  constexpr double kSeconds = 230, kPhrase = 12, kBeat = 0.5, kFadeFrom = 223, kFadeTo = 228.5;
  static const double kChords[4][3] = {
      {261.63, 329.63, 392.00}, {220.00, 261.63, 329.63}, {174.61, 220.00, 261.63}, {196.00, 246.94, 293.66}};
  static const int kPattern[6] = {0, 1, 2, 3, 2, 1};  // 3 is the root an octave up
  std::vector<float> music(static_cast<size_t>(kSeconds * kMusicRate), 0.0f);
  // Phrases start while phrase x 12 is below 230, giving phrases 0 to 19. The last one starts at
  // 228 s, inside the silent tail, so the fade mutes it.
  for (int phrase = 0; phrase * kPhrase < kSeconds; ++phrase) {
    const double* chord = kChords[phrase % 4];
    const double start = phrase * kPhrase;
    // There are 24 half-second beats per phrase. kPattern walks root, third, fifth, octave, fifth,
    // third, so each 6-beat cycle lasts 3 s.
    for (int beat = 0; beat < kPhrase / kBeat; ++beat) {
      const int step = kPattern[beat % 6];
      const double hz = step == 3 ? 2 * chord[0] : chord[step];
      AddNote(music, Bell(hz, 1.5, 4.0, kMusicRate), start + beat * kBeat, 0.5f, kMusicRate);
      // The bass bell sounds on each cycle's first beat, an octave below the root, long and
      // slow-decaying so it rings under the whole 3 s.
      if (beat % 6 == 0) AddNote(music, Bell(chord[0] / 2, 3.2, 1.2, kMusicRate), start + beat * kBeat, 0.45f, kMusicRate);
      // The answer plays in phrases 3, 7, 11, 15 and 19, on beats 2, 6, 10, 14, 18 and 22, a
      // quarter second late. beat/4 % 3 cycles it through root, third and fifth an octave up.
      if (phrase % 4 == 3 && beat % 4 == 2)
        AddNote(music, Bell(chord[beat / 4 % 3] * 2, 1.2, 5.0, kMusicRate), start + beat * kBeat + 0.25, 0.25f,
            kMusicRate);
    }
  }
  for (size_t i = static_cast<size_t>(kFadeFrom * kMusicRate); i < music.size(); ++i) {
    // left falls linearly from 1 at 223 s to 0 at 228.5 s and is squared. Example: at 225.75 s,
    // left is 0.5 and the gain 0.25.
    const double left = std::max(0.0, (kFadeTo - double(i) / kMusicRate) / (kFadeTo - kFadeFrom));
    music[i] *= static_cast<float>(left * left);
  }
  return music;
}

}  // namespace

std::vector<ImageSet> MakeLogo() {
  std::vector<ImageSet> frames;
  for (int k = 0; k < 4; ++k) {
    // t is 0.25, 0.5, 0.75 and 1, so the text moves from the pale colour toward 0x28407a, and the
    // last frame is exactly 0x28407a.
    const Rgb colour = Mix(Hex(0xe8ecf8), Hex(0x28407a), (k + 1) / 4.0);
    ImageSet frame = CentredText("KESTRA", colour, 12, 240, "6");
    // Every frame carries the same title and position and differs only in colour and its 240
    // delay.
    frame.info.delay = 240;
    frames.push_back(frame);
  }
  return frames;
}

std::vector<ImageSet> MakeEndingPictures() {
  std::vector<ImageSet> pictures;
  Image dusk = Backdrop(0xf0a060, 0x402850);
  Fill(dusk, Circle(400, 420, 90), Solid(Hex(0xffe0a0)));
  pictures.push_back(MakeLayer(dusk, 0, 0, "dusk"));
  Image night = Backdrop(0x101838, 0x283060);
  Fill(night, Circle(620, 140, 50), Solid(Hex(0xf0f0d0)));
  // A second disc in nearly the sky colour, shifted up and left, covers most of the first and
  // leaves a crescent.
  Fill(night, Circle(600, 130, 46), Solid(Hex(0x121a3a)));
  pictures.push_back(MakeLayer(night, 0, 0, "night"));
  Image stars = Backdrop(0x060818, 0x182040);
  for (int i = 0; i < 60; ++i) {
    // The star positions follow a fixed formula, so every build gives the same sky. i % 3 gives
    // radii 1.5, 2.5 and 3.5, and y stays above 420.
    const double x = (i * 137) % kScreenWidth, y = (i * 89) % 420;
    Fill(stars, Circle(x, y, 1.5 + (i % 3)), Solid(Hex(0xfff8e0)));
  }
  pictures.push_back(MakeLayer(stars, 0, 0, "stars"));
  return pictures;
}

std::vector<ImageSet> MakeEndingRoll() {
  static const char* const kLines[] = {"KESTRA SAMPLE GAME", "", "STORY", "A PROMISE UNDER THE STARS", "", "MEI",
                                       "KEN", "", "ENGINE", "KESTRA", "", "THANK YOU FOR PLAYING"};
  std::vector<ImageSet> roll;
  int y = 0;
  for (const char* line : kLines) {
    // An empty line adds no layer but still advances y, so it leaves a 90-pixel gap; the twelve
    // lines put the last credit at y 990.
    if (*line) roll.push_back(CentredCredit(line, y));
    y += 90;
  }
  return roll;
}

std::vector<ImageSet> MakeDateNotice() {
  std::vector<ImageSet> layers;
  layers.push_back(MakeLayer(Backdrop(0x10142c, 0x202848), 0, 0, "BASE"));
  Image frame(4, kScreenWidth, kScreenHeight);
  // Subtracting the inner rounded rectangle from the outer leaves an 8-pixel band as the frame.
  Fill(frame, Subtract(RoundRect(20, 20, 780, 580, 16), RoundRect(28, 28, 772, 572, 12)), Solid(Hex(0x8090c0)));
  layers.push_back(MakeLayer(frame, 0, 0, "FRAME"));
  Image vertical(4, 100, 420);
  Fill(vertical, RoundRect(48, 0, 52, 420, 2), Solid(Hex(0xe0e8ff)));
  // The line is 4 pixels wide at x 48..52 inside its picture, so on screen it spans x 158..162
  // from y 90.
  layers.push_back(MakeLayer(vertical, 110, 90, "VLINE"));
  Image horizontal(4, 560, 100);
  Fill(horizontal, RoundRect(0, 48, 560, 52, 2), Solid(Hex(0xe0e8ff)));
  layers.push_back(MakeLayer(horizontal, 120, 250, "HLINE"));
  layers.push_back(MakeLayer(TextImage("EVENING", Hex(0xfff0c0), 8), 220, 180, "NIGHT"));
  layers.push_back(MakeLayer(TextImage("THE SAME DAY", Hex(0xa0a8c8), 3), 226, 320, "NIGHT_"));
  return layers;
}

std::vector<ImageSet> MakeActorsScreen() {
  std::vector<ImageSet> layers;
  Image base = Backdrop(0x283050, 0x101420);
  static const char* const kRows[] = {"FACE", "COSTUME", "POSE", "AGE"};
  // The labels are baked into the opaque base in rows 70 pixels apart, each starting 12 pixels
  // below its row of arrows at 200 + row x 70.
  for (int row = 0; row < 4; ++row) DrawText(base, 520, 212 + row * 70, kRows[row], Hex(0xd8e0ff), 3);
  layers.push_back(MakeLayer(base, 0, 0, "BASE"));
  layers.push_back(MakeLayer(TextImage("MEI", Hex(0xffc0d0), 6), 500, 60, "MEI"));
  // Both name plates share one position; each is its own layer.
  layers.push_back(MakeLayer(TextImage("KEN", Hex(0xc0d8ff), 6), 500, 60, "KEN"));
  static const char* const kNames[] = {"FACE", "COS", "POSE", "AGE"};
  for (int row = 0; row < 4; ++row) {
    AddButton(layers, std::string(kNames[row]) + "_L", 460, 200 + row * 70, true);
    AddButton(layers, std::string(kNames[row]) + "_R", 700, 200 + row * 70, false);
  }
  Image cancel(4, 160, 44);
  Fill(cancel, RoundRect(1, 1, 159, 43, 10), Solid(Hex(0x404a68)));
  // The text starts at half the 160-pixel width minus half its own width; at scale 3 it is 21
  // pixels high, so y 12 leaves 11 pixels below it in the 44-pixel plate.
  DrawText(cancel, 80 - TextWidth("BACK", 3) / 2, 12, "BACK", Hex(0xffffff), 3);
  Image active = cancel;
  // The active state raises green and red by 60 each, capped at 255, and keeps blue, which warms
  // the plate. CANCEL gets no "#disable" layer.
  active = Recolour(cancel, [](const unsigned char* s, unsigned char* d) {
    d[0] = s[0];
    d[1] = static_cast<unsigned char>(std::min(255, s[1] + 60));
    d[2] = static_cast<unsigned char>(std::min(255, s[2] + 60));
  });
  layers.push_back(MakeLayer(Mask(160, 44), 540, 500, "CANCEL#mask"));
  layers.push_back(MakeLayer(cancel, 540, 500, "CANCEL#normal"));
  layers.push_back(MakeLayer(active, 540, 500, "CANCEL#active"));
  return layers;
}

std::vector<std::pair<std::string, Image>> MakeViewerPictures() {
  // As system/room_actors.txt lists them: base, poses, faces, costumes.
  const struct {
    const char* who;
    const char* base;
    const char* poses;
    int faces;
    const char* costumes;
    bool young;
  } ages[] = {
      {"mei", "vmei", "0", 3, "AB", false},
      {"mei", "vmeiy", "0", 2, "A", true},
      {"ken", "vken", "01", 2, "A", false},
  };
  std::vector<std::pair<std::string, Image>> pictures;
  for (const auto& age : ages)
    for (const char* pose = age.poses; *pose; ++pose)
      for (const char* costume = age.costumes; *costume; ++costume)
        for (int face = 0; face < age.faces; ++face)
          pictures.emplace_back(std::string(age.base) + *pose + *costume + char('0' + face) + "a",
                                ViewerPicture(age.who, face, *costume, *pose, age.young));
  return pictures;
}

std::vector<demo_sound_t> MakeDemoSounds() {
  std::vector<demo_sound_t> sounds;
  for (int n = 0; n < 16; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "sound/se/logo_%02d.ogg", n);
    // Each bell is a semitone above the last: n 0 is 440 Hz, n 12 is 880 Hz, and n 15 is about 523
    // Hz. These use the struct's default rate.
    sounds.push_back({name, Bell(440.0 * std::pow(2.0, n / 12.0), 1.2)});
  }
  // The music is made at kEndingMusicRate, so its rate must be given here rather than left at the
  // default.
  sounds.push_back({"sound/bgm/BGM222.ogg", EndingMusic(), kEndingMusicRate});
  return sounds;
}

}  // namespace samplegen
