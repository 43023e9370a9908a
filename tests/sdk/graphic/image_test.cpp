/*
 * Checks the shared pixel buffer behind Image and the helpers that work on it. Copies of an Image
 * share one buffer: Create and Release detach only the holder they are called on, while writes
 * through Data, Clear or Copy reach every sharer, unless the buffer was frozen, in which case the
 * writer first gets its own copy. The clipping helpers narrow rectangles in place and return
 * whether anything is left. The conversion helpers build new images or packed values from existing
 * ones. Failures are checked as exception messages through ErrorOf.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <tuple>

#include "GraphicTestUtil.h"
#include "graphic/Image.h"
#include "graphic/ImageUtil.h"
#include "graphic/Pixel.h"

using namespace sdk::graphic;
using graphic_test::ErrorOf;
using graphic_test::Pixels;

namespace {

// Writes first, first + 1 and so on, wrapping at 256, so every byte of a small image is distinct.
void Fill(Image& image, unsigned char first) {
  for (int i = 0; i < image.Size(); ++i) image.Data()[i] = static_cast<unsigned char>(first + i);
}

}  // namespace

TEST(Image, NewBuffersAreZeroAlignedAndUnpadded) {
  for (int depth = 1; depth <= 4; ++depth) {
    for (int width : {1, 3, 7}) {
      const Image image(depth, width, 5);
      SCOPED_TRACE(testing::Message() << depth << "x" << width);
      EXPECT_EQ(image.Depth(), depth);
      // Stride equals depth times width even for odd widths such as 3 at depth 1, so rows are
      // never padded.
      EXPECT_EQ(image.Stride(), depth * width);
      EXPECT_EQ(image.Size(), depth * width * 5);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.Data()) % 8, 0u);
      EXPECT_EQ(Pixels(image), graphic_test::Bytes(static_cast<std::size_t>(image.Size()), 0));
    }
  }
}

TEST(Image, CreateRefusesBadShapesAndKeepsTheOldBuffer) {
  // A depth outside 1 to 4, a width or height of 0 or less, and too large a total are each refused
  // with their own message.
  const std::tuple<int, int, int, const char*> cases[] = {
      {0, 0, 0, "Image::Create:58"},          {5, 1, 1, "Image::Create:58"},
      {1, 0, 5, "Image::Create:59"},          {4, 5, 0, "Image::Create:59"},
      {3, -2, 4, "Image::Create:59"},         {4, 20000, 20000, "Image::Create:60"},
      {4, 0x7FFFFFFF, 0x7FFFFFFF, "Image::Create:60"},
  };
  for (const auto& [depth, width, height, message] : cases) {
    Image image(Gray, 2, 1);
    image.Data()[1] = 9;
    // Create checks before touching the buffer, so the 2 by 1 image and its byte 9 survive the
    // failure.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { image.Create(depth, width, height); }), message);
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Data()[1], 9);
  }
}

TEST(Image, CopiesShareOneBufferUntilCreate) {
  Image a(Gray, 2, 1);
  Fill(a, 1);
  Image b;
  b = a;
  // Assignment shares the buffer rather than copying pixels.
  EXPECT_EQ(b.Data(), a.Data());

  a.Create(BGR, 2, 2);  // a moves; b keeps the old pixels and shape
  EXPECT_EQ(b.Depth(), Gray);
  EXPECT_EQ(Pixels(b), (graphic_test::Bytes{1, 2}));
  EXPECT_EQ(Pixels(a), graphic_test::Bytes(12, 0));

  Image c(b);
  c.Clear();  // seen by every sharer
  EXPECT_EQ(Pixels(b), (graphic_test::Bytes{0, 0}));

  c.Release();
  EXPECT_FALSE(c.IsValid());
  EXPECT_TRUE(b.IsValid());
  b = b;  // self-assignment keeps the buffer
  EXPECT_EQ(b.Width(), 2);
}

// A read-only buffer (a cache's picture) is copied by every writer: what
// one user draws, clears or copies in never reaches the others.
TEST(Image, FrozenBufferIsCopiedOnWrite) {
  Image cached(Gray, 2, 1);
  Fill(cached, 1);
  cached.Freeze();
  const std::function<void(Image&)> writes[] = {
      [](Image& user) { user.Data()[0] = 9; },
      [](Image& user) { user.Clear(); },
      [](Image& user) { Copy(user, Image(Gray, 2, 1)); },
  };
  for (const auto& write : writes) {
    Image user = cached, other = cached;
    EXPECT_TRUE(user.IsFrozen());
    write(user);
    EXPECT_FALSE(user.IsFrozen());
    // Both sides are read through const references, so the comparison itself cannot trigger a copy
    // of cached.
    EXPECT_NE(static_cast<const Image&>(user).Data(), static_cast<const Image&>(cached).Data());
    EXPECT_EQ(Pixels(cached), (graphic_test::Bytes{1, 2}));
    EXPECT_EQ(Pixels(other), (graphic_test::Bytes{1, 2}));
    EXPECT_TRUE(other.IsFrozen());
  }
  // The writer's copy starts as the picture and is then its own.
  Image user = cached;
  // This first write copies cached. The copy is not frozen, so a later sharer of user writes
  // straight into it, and user sees the 4.
  user.Data()[1] = 7;
  EXPECT_EQ(Pixels(user), (graphic_test::Bytes{1, 7}));
  Image sharer = user;
  sharer.Data()[0] = 4;
  EXPECT_EQ(Pixels(user), (graphic_test::Bytes{4, 7}));

  Image empty;
  // An empty image has no buffer to freeze, so it stays unfrozen.
  empty.Freeze();
  EXPECT_FALSE(empty.IsFrozen());
}

TEST(Image, EmptyImageAnswersZeroAndDataThrows) {
  Image empty;
  const Image& constEmpty = empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.Depth() + empty.Width() + empty.Height() + empty.Stride() + empty.Size(), 0);
  // Both overloads of Data throw on an empty image, each with its own message, while Clear and
  // Release do nothing.
  EXPECT_EQ(ErrorOf<std::logic_error>([&] { empty.Data(); }), "Image::Data:78");
  EXPECT_EQ(ErrorOf<std::logic_error>([&] { constEmpty.Data(); }), "Image::Data:83");
  empty.Clear();
  empty.Release();
  EXPECT_FALSE(empty.IsValid());
}

TEST(Pixel, PackColor) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0xFFFFFFFF, 0xFFFFFFFF}, {0x00FF0000, 0xFF00004B}, {0x0000FF00, 0x00FF0095},
      {0x000000FF, 0x0000FF1D}, {0x80123456, 0x1234562D}, {0x00808080, 0x80808080},
      {0x00000000, 0x00000000},
  };
  // The low three input bytes move up one byte and the top input byte is dropped: 0x80123456 gives
  // 0x123456 in the high bytes. The new low byte comes from the channels: 0xFF for white, 0x80 for
  // mid grey, 0 for black.
  for (const auto& [in, out] : cases) EXPECT_EQ(PackColor(in), out) << std::hex << in;
}

TEST(Pixel, ClipBltMovesBothCornersTogether) {
  struct Case {
    int dx, dy, w, h, sx, sy;
    bool ok;
    int rdx, rdy, rw, rh, rsx, rsy;
  };
  // Both corners shift by the larger negative offset. dx -10 with sx -5 shifts by 10 to dx 0, sx
  // 5, w 40. dy -7 with sy -20 shifts by 20 to dy 13, sy 0, h 30. Far edges cut the extent: 90 +
  // 50 against 100 leaves 10. When false is returned the outputs still hold the partial clipping.
  const Case cases[] = {
      {-10, 0, 50, 50, 0, 0, true, 0, 0, 40, 50, 10, 0},     // negative destination
      {-10, 0, 50, 50, -5, 0, true, 0, 0, 40, 50, 5, 0},     // both negative: larger offset wins
      {0, -7, 50, 50, 0, -20, true, 0, 13, 50, 30, 0, 0},    // negative source moves destination
      {5, 5, 50, 50, -3, -4, true, 8, 9, 47, 46, 0, 0},
      {90, 95, 50, 50, 0, 0, true, 90, 95, 10, 5, 0, 0},     // cut at the destination's far edges
      {100, 0, 50, 50, 0, 0, false, 100, 0, 0, 50, 0, 0},    // dx at the destination's width
      {0, 0, 50, 50, 50, 0, false, 0, 0, 0, 50, 50, 0},      // sx at the source's width
      {0, 0, -4, 10, 0, 0, false, 0, 0, -4, 10, 0, 0},       // negative extent stays below 1
      {-60, 0, 50, 50, 0, 0, false, 0, 0, -10, 50, 60, 0},   // wholly left of the destination
      {0, -80, 50, 50, 0, 0, false, 0, 0, 50, -30, 0, 80},   // wholly above
  };
  const Image dst(BGR, 100, 100), src(BGR, 50, 50);
  for (const Case& c : cases) {
    int dx = c.dx, dy = c.dy, w = c.w, h = c.h, sx = c.sx, sy = c.sy;
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " " << c.w << "x" << c.h << " " << c.sx << "," << c.sy);
    EXPECT_EQ(ClipBlt(dst, src, dx, dy, w, h, sx, sy), c.ok);
    EXPECT_EQ(std::tie(dx, dy, w, h, sx, sy), std::tie(c.rdx, c.rdy, c.rw, c.rh, c.rsx, c.rsy));
  }
}

TEST(Pixel, ClipRectAndEmptyImages) {
  const Image image(Gray, 10, 10), empty;
  int x = -3, y = 8, w = 5, h = 5;
  // x -3 moves to 0 and w drops by 3 to 2; y 8 with h 5 is cut at the 10-pixel height, leaving 2.
  EXPECT_TRUE(ClipRect(image, x, y, w, h));
  EXPECT_EQ(std::tie(x, y, w, h), std::make_tuple(0, 8, 2, 2));

  x = 10, y = 0, w = 5, h = 5;
  EXPECT_FALSE(ClipRect(image, x, y, w, h));
  x = 0, y = 0, w = INT32_MAX, h = INT32_MAX;  // no wrap-around in the sums
  EXPECT_TRUE(ClipRect(image, x, y, w, h));
  EXPECT_EQ(std::tie(w, h), std::make_tuple(10, 10));
  x = INT32_MIN, w = INT32_MIN;
  EXPECT_FALSE(ClipRect(image, x, y, w, h));

  x = -1, y = -2, w = 3, h = 4;
  // With an empty image on either side, the calls return false and leave every argument as it was.
  EXPECT_FALSE(ClipRect(empty, x, y, w, h));
  int sx = -5, sy = -6;
  EXPECT_FALSE(ClipBlt(image, empty, x, y, w, h, sx, sy));
  EXPECT_FALSE(ClipBlt(empty, image, x, y, w, h, sx, sy));
  EXPECT_EQ(std::tie(x, y, w, h, sx, sy), std::make_tuple(-1, -2, 3, 4, -5, -6));
}

TEST(Pixel, PixelPtrAddressesRowsWithoutPadding) {
  Image image(BGR, 3, 2);
  const Image& view = image;
  // Row 1 starts at 3 pixels times 3 bytes = 9, and pixel 2 adds 6 more.
  EXPECT_EQ(PixelPtr(image, 2, 1), image.Data() + 9 + 6);
  EXPECT_EQ(PixelPtr(view, 1, 0), view.Data() + 3);
  Image empty;
  // On an empty image PixelPtr throws the same error as Data.
  EXPECT_EQ(ErrorOf<std::logic_error>([&] { PixelPtr(empty, 0, 0); }), "Image::Data:78");
}

TEST(ImageUtil, CopyIntoSameShapeWritesTheSharedBuffer) {
  Image a(Gray, 2, 2), c(Gray, 2, 2);
  Fill(c, 5);
  Image b = a;
  // With the same shape, Copy writes into a's existing buffer, so b, which shares it, sees 5 to 8.
  Copy(a, c);
  EXPECT_EQ(Pixels(b), (graphic_test::Bytes{5, 6, 7, 8}));  // b shares a's buffer

  const Image other(BGR, 1, 1);
  Copy(a, other);  // another shape: a alone moves to a new buffer
  EXPECT_EQ(a.Depth(), BGR);
  EXPECT_EQ(Pixels(b), (graphic_test::Bytes{5, 6, 7, 8}));

  Copy(b, b);  // onto itself, and onto a sharer
  Image d = b;
  Copy(d, b);
  EXPECT_EQ(Pixels(b), (graphic_test::Bytes{5, 6, 7, 8}));

  Image empty;
  // Copying into an empty image gives it its own buffer of the source's shape, not the source's
  // buffer.
  Copy(empty, c);
  EXPECT_TRUE(SameShape(empty, c));
  EXPECT_NE(empty.Data(), c.Data());
}

TEST(ImageUtil, CopyAndExtractAlphaRefuseEmptySources) {
  Image dst(Gray, 1, 1), empty;
  dst.Data()[0] = 3;
  // An empty source is refused before dst is touched, so its byte 3 stays.
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Copy(dst, empty); }), "Copy:41");
  EXPECT_EQ(dst.Data()[0], 3);
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { ExtractAlpha(empty); }), "ExtractAlpha:114");
}

TEST(ImageUtil, ExtractAlpha) {
  Image abgr(ABGR, 2, 1);
  const unsigned char px[8] = {7, 1, 2, 3, 200, 0, 0, 0};
  std::copy(px, px + 8, abgr.Data());
  // Alpha is the first byte of each ABGR pixel, here 7 and 200.
  Image alpha = ExtractAlpha(abgr);
  EXPECT_EQ(alpha.Depth(), Gray);
  EXPECT_EQ(Pixels(alpha), (graphic_test::Bytes{7, 200}));

  Image ag(AlphaGray, 1, 2);
  // In AlphaGray the alpha is byte 0 of each 2-byte pixel.
  ag.Data()[0] = 11, ag.Data()[2] = 22;
  EXPECT_EQ(Pixels(ExtractAlpha(ag)), (graphic_test::Bytes{11, 22}));

  for (int depth : {Gray, BGR}) {
    // Images without an alpha channel give a mask of the same size that is 255 everywhere.
    Image opaque = ExtractAlpha(Image(depth, 3, 2));
    EXPECT_EQ(Pixels(opaque), graphic_test::Bytes(6, 255));
  }
}

TEST(ImageUtil, SameShapeAndHasAlpha) {
  // SameShape compares depth, width and height; two empty images match.
  EXPECT_FALSE(SameShape(Image(BGR, 2, 3), Image(BGR, 3, 2)));
  EXPECT_FALSE(SameShape(Image(BGR, 2, 3), Image(ABGR, 2, 3)));
  EXPECT_TRUE(SameShape(Image(), Image()));
  EXPECT_FALSE(SameShape(Image(), Image(Gray, 1, 1)));
  const std::pair<Image, bool> cases[] = {
      {Image(), true}, {Image(Gray, 1, 1), false}, {Image(AlphaGray, 1, 1), true},
      {Image(BGR, 1, 1), false}, {Image(ABGR, 1, 1), true}};
  for (const auto& [image, alpha] : cases) EXPECT_EQ(HasAlpha(image), alpha) << image.Depth();
}
