/*
 * Tests ImageLoaderPNG against files assembled from fixture chunks: how colour type, bit depth and
 * tRNS decide the image depth and byte order, interlacing, oFFs and text metadata, and how damaged
 * or oversized files fail. Each case describes a PngImage through Png, turns it into bytes with
 * fx::PngFile and loads it through LoadWith. Failures are matched by the exact message of the
 * thrown runtime_error. The expected bytes show each pixel's samples stored in reverse order, with
 * alpha first when there is one.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "GraphicTestUtil.h"
#include "graphic/ImageLoaderPNG.h"
#include "stream/StreamMemory.h"

using namespace sdk::graphic;
namespace fx = fixtures::graphic;
using graphic_test::Bytes;
using graphic_test::ErrorOf;
using graphic_test::LoadWith;
using graphic_test::Pixels;

namespace {

// Rows are the unfiltered sample bytes of each row, and no chunks beyond the defaults are added;
// bitDepth is 8 unless given.
fx::PngImage Png(std::uint32_t w, std::uint32_t h, int colourType, std::vector<Bytes> rows, int bitDepth = 8) {
  fx::PngImage p;
  p.width = w;
  p.height = h;
  p.colourType = colourType;
  p.bitDepth = bitDepth;
  p.rows = std::move(rows);
  return p;
}

}  // namespace

TEST(PngLoader, DepthFollowsColourTypeAndTrns) {
  struct Case {
    const char* name;
    fx::PngImage png;
    int depth;
    Bytes pixels;
  };
  fx::PngImage greyTrns = Png(2, 1, 0, {{10, 20}});
  greyTrns.beforeData = {fx::tRNS({0, 20})};
  fx::PngImage rgbTrns = Png(2, 1, 2, {{1, 2, 3, 4, 5, 6}});
  rgbTrns.beforeData = {fx::tRNS({0, 4, 0, 5, 0, 6})};
  fx::PngImage palette = Png(2, 1, 3, {{1, 0}});
  palette.beforeData = {fx::PLTE({10, 20, 30, 40, 50, 60})};
  fx::PngImage paletteTrns = palette;
  paletteTrns.beforeData.push_back(fx::tRNS({128}));
  // grey+tRNS: the key 20 matches the second pixel, so {10,20} becomes {255,10, 0,20}. rgb+tRNS:
  // the key (4,5,6) makes the second pixel transparent. palette: indices 1 then 0 pick (40,50,60)
  // and (10,20,30), stored reversed as 60,50,40 and 30,20,10. The single tRNS entry 128 covers
  // only index 0, so index 1 stays at alpha 255.
  const Case cases[] = {
      {"grey", Png(2, 1, 0, {{10, 20}}), 1, {10, 20}},
      {"grey+tRNS", greyTrns, 2, {255, 10, 0, 20}},
      {"rgb", Png(2, 1, 2, {{1, 2, 3, 4, 5, 6}}), 3, {3, 2, 1, 6, 5, 4}},
      {"rgb+tRNS", rgbTrns, 4, {255, 3, 2, 1, 0, 6, 5, 4}},
      {"palette", palette, 3, {60, 50, 40, 30, 20, 10}},
      {"palette+tRNS", paletteTrns, 4, {255, 60, 50, 40, 128, 30, 20, 10}},
      {"grey+alpha", Png(1, 1, 4, {{7, 9}}), 2, {9, 7}},
      {"rgba", Png(1, 1, 6, {{1, 2, 3, 4}}), 4, {4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    const Image image = LoadWith<ImageLoaderPNG>(fx::PngFile(c.png));
    EXPECT_EQ(image.Depth(), c.depth) << c.name;
    EXPECT_EQ(Pixels(image), c.pixels) << c.name;
  }
}

TEST(PngLoader, SixteenBitKeepsHighBytesAndLowBitGreyWidens) {
  // Only the high byte of each 16-bit sample is kept: R,G,B,A of 0x1234, 0x5678, 0x9ABC, 0xDEF0
  // become 0x12, 0x56, 0x9A, 0xDE, stored reversed.
  const Image rgba16 = LoadWith<ImageLoaderPNG>(fx::PngFile(Png(1, 1, 6, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}}, 16)));
  EXPECT_EQ(rgba16.Depth(), 4);
  EXPECT_EQ(Pixels(rgba16), (Bytes{0xDE, 0x9A, 0x56, 0x12}));

  // Ten 1-bit pixels read from the bits 10100000 01: each 1 widens to 255 and each 0 stays 0, and
  // the padding bits of the second byte are dropped.
  const Image grey1 = LoadWith<ImageLoaderPNG>(fx::PngFile(Png(10, 1, 0, {{0b10100000, 0b01000000}}, 1)));
  EXPECT_EQ(grey1.Depth(), 1);
  EXPECT_EQ(Pixels(grey1), (Bytes{255, 0, 255, 0, 0, 0, 0, 0, 0, 255}));
}

TEST(PngLoader, InterlacedDecodesLikeItsTwin) {
  std::vector<Bytes> rows;
  for (int y = 0; y < 7; ++y) {
    Bytes row;
    for (int i = 0; i < 10 * 3; ++i) row.push_back(static_cast<unsigned char>(y * 31 + i * 7));
    rows.push_back(row);
  }
  fx::PngImage plain = Png(10, 7, 2, rows);
  fx::PngImage interlaced = plain;
  interlaced.interlace = true;
  // Confirms that the fixture wrote a different, interlaced stream, so equal pixels prove the
  // deinterlacing rather than an identical file.
  EXPECT_NE(fx::PngFile(plain), fx::PngFile(interlaced));
  EXPECT_EQ(Pixels(LoadWith<ImageLoaderPNG>(fx::PngFile(interlaced))), Pixels(LoadWith<ImageLoaderPNG>(fx::PngFile(plain))));
}

TEST(PngLoader, OffsetOnlyInPixels) {
  struct Case {
    std::vector<Bytes> chunks;
    int x, y;
  };
  // Unit 0 (pixels) sets info.x and info.y, negatives included. Unit 1 and a missing chunk both
  // leave the caller's 77 and 88 in place.
  const Case cases[] = {
      {{fx::oFFs(-3, -40, 0)}, -3, -40},
      {{fx::oFFs(5, 6, 1)}, 77, 88},  // micrometres: caller's values stay
      {{}, 77, 88},
  };
  for (const Case& c : cases) {
    fx::PngImage p = Png(1, 1, 0, {{0}});
    p.beforeData = c.chunks;
    Image image;
    ImageInfo info;
    info.x = 77;
    info.y = 88;
    LoadWith<ImageLoaderPNG>(fx::PngFile(p), image, info);
    EXPECT_EQ(info.x, c.x);
    EXPECT_EQ(info.y, c.y);
  }
}

TEST(PngLoader, TextEntriesBeforeTheImageData) {
  struct Case {
    const char* name;
    std::vector<Bytes> before, after;
    std::string title, comment, mode;
  };
  // Only tEXt and zTXt chunks before IDAT are read. Title, Comment and Mode keys match in the case
  // forms shown, but whole words only, so Titles and Author are ignored. A later title overwrites
  // an earlier one.
  const Case cases[] = {
      {"lower case keys", {fx::tEXt("title", "t"), fx::tEXt("comment", "c")}, {}, "t", "c", ""},
      {"upper case keys", {fx::tEXt("TITLE", "T"), fx::tEXt("COMMENT", "C"), fx::tEXt("MODE", "m")}, {}, "T", "C", "m"},
      {"later title wins", {fx::tEXt("Title", "one"), fx::tEXt("Title", "two")}, {}, "two", "old", ""},
      {"zTXt counts", {fx::zTXt("Title", "packed")}, {}, "packed", "old", ""},
      {"iTXt skipped", {fx::iTXt("Title", "intl")}, {}, "old", "old", ""},
      {"other keys ignored", {fx::tEXt("Titles", "x"), fx::tEXt("Author", "y")}, {}, "old", "old", ""},
      {"after IDAT ignored", {}, {fx::tEXt("Title", "late")}, "old", "old", ""},
  };
  for (const Case& c : cases) {
    fx::PngImage p = Png(1, 1, 0, {{0}});
    p.beforeData = c.before;
    p.afterData = c.after;
    Image image;
    ImageInfo info;
    info.title = "old";
    info.comment = "old";
    // delay is preset so that each case also shows the loader leaves it alone, while width is
    // always filled in.
    info.delay = 1234;
    LoadWith<ImageLoaderPNG>(fx::PngFile(p), image, info);
    EXPECT_EQ(info.title, c.title) << c.name;
    EXPECT_EQ(info.comment, c.comment) << c.name;
    EXPECT_EQ(info.mode, c.mode) << c.name;
    EXPECT_EQ(info.delay, 1234) << c.name;
    EXPECT_EQ(info.width, 1);
  }
}

TEST(PngLoader, BadFilesThrowAndTouchNothing) {
  const Bytes good = fx::PngFile(Png(2, 2, 0, {{1, 2}, {3, 4}}));
  Bytes noSignature = good;
  noSignature[1] = 'Q';
  Bytes badCrc = good;
  badCrc[8 + 8 + 12] ^= 1;  // last IHDR CRC byte
  Bytes badDepth = fx::PngSignature();
  fx::Append(badDepth, fx::IHDR(1, 1, 3, 2));  // RGB at 3 bits is not PNG
  fx::Append(badDepth, fx::IEND());
  Bytes noHeader = fx::PngSignature();
  fx::Append(noHeader, fx::IEND());
  // 10000 x 10000 palette pixels decode to 300 MB; refused before any
  // allocation. 1-bit samples keep the IDAT bytes that could inflate to the
  // stored rows small.
  Bytes hugeHeader = fx::PngSignature();
  // The arguments are width, height, bit depth and colour type: 1-bit palette pixels of 10000 x
  // 10000.
  fx::Append(hugeHeader, fx::IHDR(10000, 10000, 1, 3));
  fx::Append(hugeHeader, fx::PLTE({0, 0, 0, 255, 255, 255}));
  fx::Append(hugeHeader, fx::Chunk("IDAT", Bytes(16384, 0)));
  fx::Append(hugeHeader, fx::IEND());
  // 240 MB of pixels whose 11 IDAT bytes cannot inflate to even one row.
  Bytes scantData = fx::PngSignature();
  // 1000000 x 60 RGBA at 8 bits is 240 MB, while the empty stored zlib stream yields no row at
  // all.
  fx::Append(scantData, fx::IHDR(1000000, 60, 8, 6));
  fx::Append(scantData, fx::Chunk("IDAT", fx::ZlibStored({})));
  fx::Append(scantData, fx::IEND());
  const Bytes truncatedHeader(good.begin(), good.begin() + 20);
  const Bytes cutInLength(good.begin(), good.begin() + 12);
  Bytes hugeText = fx::PngSignature();  // declares 1.5 GiB of text
  fx::Append(hugeText, fx::IHDR(1, 1, 8, 0));
  // A raw tEXt chunk whose big-endian length field promises about 1.5 GiB, although only a key
  // byte, its terminator and one text byte follow.
  fx::Append(hugeText, Bytes{0x60, 0x00, 0x00, 0x0A, 't', 'E', 'X', 't', 'T', 0, 'x'});

  // hugeHeader is stopped by Image::Create, while scantData, just as large, is refused inside
  // s_LoadPNG. The early cuts end with a header error or with the stream's own read error.
  const std::pair<Bytes, const char*> cases[] = {
      {noSignature, "ImageLoaderPNG::Load:53"},
      {badCrc, "ImageLoaderPNG::s_LoadPNG:180"},
      {badDepth, "ImageLoaderPNG::s_LoadPNG:180"},
      {noHeader, "ImageLoaderPNG::s_LoadPNG:180"},
      {hugeHeader, "Image::Create:60"},
      {scantData, "ImageLoaderPNG::s_LoadPNG:180"},
      {truncatedHeader, "ImageLoaderPNG::s_LoadPNG:175"},
      {hugeText, "ImageLoaderPNG::s_LoadPNG:175"},
      {cutInLength, "memory_in::Read:42"},
  };
  for (const auto& [file, message] : cases) {
    // The 1x1 image holding 42 shows that a failed load leaves the caller's image exactly as it
    // was.
    Image image(Gray, 1, 1);
    image.Data()[0] = 42;
    ImageInfo info;
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { LoadWith<ImageLoaderPNG>(file, image, info); }), message);
    EXPECT_EQ(image.Width(), 1);
    EXPECT_EQ(image.Data()[0], 42);
  }
}

TEST(PngLoader, BestCompressedDataPassesTheInflateBound) {
  // All-zero rows at zlib's best level come close to deflate's 1032:1 limit.
  const uLong rawSize = 2048 * (1 + 2048);
  const Bytes raw(rawSize, 0);
  Bytes packed(compressBound(rawSize));
  uLongf packedSize = static_cast<uLongf>(packed.size());
  ASSERT_EQ(compress2(packed.data(), &packedSize, raw.data(), rawSize, 9), Z_OK);
  packed.resize(packedSize);
  // Checks that the level-9 stream is really above 900:1, so that the loader's inflate bound is
  // tested near its limit.
  ASSERT_GT(rawSize / packedSize, 900u);
  Bytes file = fx::PngSignature();
  fx::Append(file, fx::IHDR(2048, 2048, 8, 0));
  fx::Append(file, fx::Chunk("IDAT", packed));
  fx::Append(file, fx::IEND());
  const Image image = LoadWith<ImageLoaderPNG>(file);
  EXPECT_EQ(std::make_pair(image.Width(), image.Height()), std::make_pair(2048, 2048));
  EXPECT_EQ(Pixels(image), Bytes(2048 * 2048, 0));
}

TEST(PngLoader, StreamEndingInsideTheRowsPassesTheStreamError) {
  std::vector<Bytes> rows(40, Bytes(40, 9));
  const Bytes file = fx::PngFile(Png(40, 40, 0, rows));
  // Half the file ends inside the IDAT data, so the failure is the stream's read error rather than
  // a decoder message.
  const Bytes cut(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
  Image image;
  ImageInfo info;
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { LoadWith<ImageLoaderPNG>(cut, image, info); }), "memory_in::Read:42");
  // Unlike the header failures above, the caller's image has already been replaced by the new
  // 40x40 buffer once row decoding starts.
  EXPECT_EQ(image.Width(), 40);  // the new, partly decoded buffer
}

TEST(PngLoader, LoadRestartsAtTheSignatureAndKeepsNoLayers) {
  const Bytes file = fx::PngFile(Png(1, 1, 0, {{5}}));
  sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
  ImageLoaderPNG loader(in);
  EXPECT_STREQ(loader.Format(), "PNG");
  Image a, b;
  ImageInfo info;
  loader.Load(a, info);
  // The stream is left in the middle of the signature; the second decode matching the first shows
  // that Load seeks back to the start itself.
  in.SetPos(13);
  loader.Load(b, info);
  EXPECT_EQ(Pixels(b), Pixels(a));
  EXPECT_EQ(loader.LayerCount(), 0);
  // A PNG has no layers, so LayerLoad(0) and LayerInfo(-1) change nothing here: b keeps its width
  // and info keeps its title.
  loader.LayerLoad(0, b);
  info.title = "kept";
  loader.LayerInfo(-1, info);
  EXPECT_EQ(info.title, "kept");
  EXPECT_EQ(b.Width(), 1);
}
