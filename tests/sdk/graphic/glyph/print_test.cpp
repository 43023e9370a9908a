// Printing with the installed CJK font onto BGR and ABGR images.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphic/Image.h"
#include "graphic/glyph/GlyphPrint.h"

using sdk::graphic::GlyphPrint;
using sdk::graphic::Image;

namespace {

// Every helper below indexes masks and pixels by these two constants, so each image passed to them
// must be W by H.
constexpr int W = 320;
constexpr int H = 80;

// One memset over Size() bytes covers every pixel because image rows carry no padding: stride is
// depth times width.
Image Filled(int depth, unsigned char value) {
  Image image(depth, W, H);
  std::memset(image.Data(), value, static_cast<std::size_t>(image.Size()));
  return image;
}

// Address of the first byte of pixel (x, y): y rows of Stride bytes plus x pixels of Depth bytes;
// on a BGR image of width 320, (2, 1) is 960 + 6.
const unsigned char* Px(const Image& image, int x, int y) { return image.Data() + y * image.Stride() + x * image.Depth(); }

// Pixels whose bytes differ from `background` (every byte equal to it).
std::vector<bool> Changed(const Image& image, unsigned char background) {
  // One flag per pixel, row-major as y * W + x; a pixel counts as changed when any of its Depth
  // bytes differs from the background.
  std::vector<bool> out(W * H, false);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      for (int b = 0; b < image.Depth(); ++b) out[y * W + x] = out[y * W + x] || Px(image, x, y)[b] != background;
  return out;
}

// Coordinates outside the canvas read as false, so neighbour checks at x - 1 or y + 1 near an edge
// never index past the mask.
bool At(const std::vector<bool>& mask, int x, int y) { return x >= 0 && y >= 0 && x < W && y < H && mask[y * W + x]; }

// Prints `text` in white at (20, 20), height 22, onto a BGR image of grey `bg`.
Image PrintGrey(const char* text, unsigned char bg, bool shadow, bool outline) {
  // shadow and outline are plain fields, set after the setters and before Print, which draws with
  // all of them.
  Image image = Filled(3, bg);
  GlyphPrint print(&image);
  print.SetFace("ＭＳ ゴシック");
  print.SetHeight(22);
  print.SetColor(0xFFFFFF);
  print.shadow = shadow;
  print.outline = outline;
  print.Print(20, 20, text);
  return image;
}

}  // namespace

TEST(GlyphPrint, CoversTheTextAreaOnBgrAndAbgr) {
  struct Case {
    const char* text;
    int depth;
  };
  const Case cases[] = {{"Kestra?Kestra!", 3}, {"Kestra?Kestra!", 4}, {"中文的测试，你好！", 3}, {"中文的测试，你好！", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Image image = Filled(c.depth, 0);
    GlyphPrint print(&image);
    print.SetFace("宋体");
    print.SetHeight(22);
    print.SetColor(0xFF0000);
    print.Print(10, 10, c.text);

    int inked = 0, full = 0, minX = W, maxX = -1, minY = H, maxY = -1;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const unsigned char* p = Px(image, x, y);
        // Channels are read from the end of the pixel: BGR keeps b, g, r in bytes 0 to 2; ABGR
        // keeps them in bytes 1 to 3, with alpha in byte 0.
        const unsigned char r = p[c.depth - 1], g = p[c.depth - 2], b = p[c.depth - 3];
        // A BGR pixel is untouched while red is 0; an ABGR pixel counts as inked if either red or
        // alpha has left 0.
        if (r == 0 && (c.depth == 3 || p[0] == 0)) continue;
        ++inked;
        EXPECT_EQ(g, 0);
        EXPECT_EQ(b, 0);
        if (c.depth == 4) {
          EXPECT_GT(p[0], 0) << "alpha grows where the glyph covers";
        }
        if (r == 255) ++full;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
    // The box must start at the print origin (10, 10), allowing a few pixels of left bearing, stay
    // inside the 22-pixel line height, and run past x = 110 so the whole line is drawn.
    EXPECT_GT(inked, 200);
    EXPECT_GT(full, 20);
    EXPECT_GE(minX, 10);
    EXPECT_LE(minX, 14);
    EXPECT_GE(minY, 10);
    EXPECT_LT(maxY, 10 + 22);
    EXPECT_GT(maxX, 10 + 100) << "the whole line is drawn";
  }
}

TEST(GlyphPrint, ShadowFallsOnePixelRightAndDown) {
  const Image plain = PrintGrey("Kestra?Kestra!中文", 128, false, false);
  const Image shadowed = PrintGrey("Kestra?Kestra!中文", 128, true, false);
  const std::vector<bool> ink = Changed(plain, 128);
  int darker = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      // White text only raises bytes above the 128 grey, so a pixel whose first byte drops below
      // 128 can only come from the shadow.
      if (Px(shadowed, x, y)[0] >= 128) continue;
      ++darker;
      // Each shadow pixel must sit one pixel right of and one below an ink pixel of the print
      // without shadow.
      EXPECT_TRUE(At(ink, x - 1, y - 1)) << x << "," << y;
    }
  }
  // Guards against a pass where no shadow was drawn at all.
  EXPECT_GT(darker, 50);
}

TEST(GlyphPrint, OutlineSurroundsTheGlyphsAndWinsOverShadow) {
  const Image plain = PrintGrey("Kestra!中文", 128, false, false);
  const std::vector<bool> ink = Changed(plain, 128);
  // Top-left of the plain ink, used to show that the outline reaches beyond it.
  int minX = W, minY = H;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (At(ink, x, y)) minX = std::min(minX, x), minY = std::min(minY, y);

  for (bool shadowToo : {false, true}) {
    const Image outlined = PrintGrey("Kestra!中文", 128, shadowToo, true);
    bool leftOfInk = false, aboveInk = false;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (Px(outlined, x, y)[0] >= 128) continue;
        // Every dark pixel must touch plain ink in one of the four straight directions; a pixel
        // offset only diagonally would fail.
        EXPECT_TRUE(At(ink, x, y - 1) || At(ink, x, y + 1) || At(ink, x - 1, y) || At(ink, x + 1, y)) << x << "," << y;
        // Only an outline can darken the column left of the ink box or the row above it, since a
        // shadow falls right and down.
        leftOfInk |= x == minX - 1;
        aboveInk |= y == minY - 1;
      }
    }
    EXPECT_TRUE(leftOfInk);
    EXPECT_TRUE(aboveInk);
    // The changed-pixel mask is the same with shadow on or off, so outline takes over from shadow
    // completely.
    EXPECT_EQ(Changed(outlined, 128) == Changed(PrintGrey("Kestra!中文", 128, false, true), 128), true);
  }

  // On white, an outline pixel under a fully covered copy is pure black.
  const Image onWhite = PrintGrey("Kestra!中文", 255, false, true);
  bool black = false;
  // Stepping by 3 visits the first byte of each BGR pixel; a single 0 there shows full black where
  // the outline covers white.
  for (int i = 0; i < onWhite.Size(); i += 3) black |= onWhite.Data()[i] == 0;
  EXPECT_TRUE(black);
}

TEST(GlyphPrint, SettingsWrappingAndOverdraw) {
  // The colour's top byte changes nothing; an empty text draws nothing.
  Image a = Filled(3, 0), b = Filled(3, 0);
  GlyphPrint pa(&a), pb(&b);
  // The colours differ only in the top byte. b also gets an empty print. The byte-for-byte
  // comparison shows that neither the top byte nor the empty text changes any pixel.
  pa.SetColor(0x0000FF00);
  pb.SetColor(0xFF00FF00);
  pa.Print(5, 5, "Kestra");
  pb.Print(5, 5, "Kestra");
  pb.Print(5, 5, "");
  EXPECT_EQ(std::memcmp(a.Data(), b.Data(), a.Size()), 0);

  // A second print adds to the first; a narrow line width wraps onto lines below.
  Image c = Filled(3, 0);
  GlyphPrint pc(&c);
  pc.SetHeight(16);
  pc.Print(0, 0, "AAAA");
  // lineWidth is set between the two prints, so the first line at x 0 stays unwrapped and only the
  // second text wraps at 40 pixels.
  pc.lineWidth = 40;
  pc.Print(200, 0, "中文中文中文");
  const std::vector<bool> ink = Changed(c, 0);
  bool first = false, wrapped = false;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      first |= At(ink, x, y) && x < 100;
      // Ink at y 20 or below, under the 16-pixel first line, means the text went on to a lower
      // line that starts again at x 200.
      wrapped |= At(ink, x, y) && x >= 200 && y >= 20;
      // Allows up to 10 pixels past the 40-pixel line width before ink counts as overflow.
      EXPECT_FALSE(At(ink, x, y) && x >= 200 + 50) << "nothing beyond the line width";
    }
  EXPECT_TRUE(first);
  EXPECT_TRUE(wrapped);
  // Print leaves no glyph records behind once it has drawn them.
  EXPECT_TRUE(pc.glyphs.empty());

  // A print without a target lays out and draws nothing.
  GlyphPrint none(nullptr);
  none.Print(0, 0, "Kestra");
  EXPECT_TRUE(none.glyphs.empty());
}
