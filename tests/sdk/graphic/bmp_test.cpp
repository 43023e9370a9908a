/*
 * Tests that ImageLoaderBMP decodes uncompressed 24-bit and 8-bit indexed BMP files into BGR
 * images. Each file is built with fx::BmpWrite and decoded through LoadWith, and the helpers below
 * give small files with known bytes. The tests cover row order from the sign of height, row
 * padding and palette size limits. They also cover longer info headers, which ImageInfo fields
 * Load writes, the error text for each refused header, and the empty layer interface.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GraphicTestUtil.h"
#include "graphic/ImageLoaderBMP.h"
#include "stream/StreamMemory.h"

using namespace sdk::graphic;
namespace fx = fixtures::graphic;
using graphic_test::Bytes;
using graphic_test::ErrorOf;
using graphic_test::LoadWith;
using graphic_test::Pixels;

namespace {

// A 2x2 24-bit file with stored rows 1..6 and 7..12. The sign of height decides whether the first
// stored row is loaded as the bottom row (positive) or the top row (negative).
fx::BmpFile TwoByTwo(int height) {
  fx::BmpFile f;
  f.width = 2;
  f.height = height;
  f.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
  return f;
}

// A one-row 8-bit file where palette entry i holds the bytes i, i+1, i+2 and a fourth byte 0xEE,
// which the loaded BGR pixels drop. The casts wrap, so entry 255 is 255, 0, 1. coloursUsed and the
// number of entries written are set separately so the loader's palette count can be tested on its
// own.
fx::BmpFile Indexed(int width, int coloursUsed, int entries, Bytes indices) {
  fx::BmpFile f;
  f.width = width;
  f.height = 1;
  f.bits = 8;
  f.coloursUsed = static_cast<std::uint32_t>(coloursUsed);
  for (int i = 0; i < entries; ++i)
    f.palette.push_back({static_cast<unsigned char>(i), static_cast<unsigned char>(i + 1), static_cast<unsigned char>(i + 2), 0xEE});
  f.rows = {std::move(indices)};
  return f;
}

}  // namespace

TEST(BmpLoader, RowOrderAndPadding) {
  const Bytes bottomUp = fx::BmpWrite(TwoByTwo(2));
  // The 54 bytes are the file header plus the 40-byte info header.
  EXPECT_EQ(bottomUp.size(), 54u + 2 * 8);  // 6 pixel bytes + 2 padding per row
  // With positive height the bottom row is stored first, so the loaded image begins with the
  // second stored row.
  EXPECT_EQ(Pixels(LoadWith<ImageLoaderBMP>(bottomUp)), (Bytes{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Pixels(LoadWith<ImageLoaderBMP>(fx::BmpWrite(TwoByTwo(-2)))), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  // Width 3 gives rows of 3 indices padded to 4. With height -2 the rows load top-down: {1,3,2}
  // gives 1,2,3 3,4,5 2,3,4 and {0,0,255} gives 0,1,2 0,1,2 255,0,1.
  fx::BmpFile three = Indexed(3, 0, 256, {1, 3, 2});
  three.height = -2;
  three.rows.push_back({0, 0, 255});
  const Image image = LoadWith<ImageLoaderBMP>(fx::BmpWrite(three));  // rows of 3 indices + 1 padding byte
  // Indexed files load as expanded BGR pixels, not as a paletted image.
  EXPECT_EQ(image.Depth(), BGR);
  EXPECT_EQ(Pixels(image), (Bytes{1, 2, 3, 3, 4, 5, 2, 3, 4, 0, 1, 2, 0, 1, 2, 255, 0, 1}));
}

TEST(BmpLoader, PaletteSizes) {
  // Colours used 0 reads 256 entries; 16 reads 16, and an index past them is black.
  EXPECT_EQ(Pixels(LoadWith<ImageLoaderBMP>(fx::BmpWrite(Indexed(2, 0, 256, {200, 255})))), (Bytes{200, 201, 202, 255, 0, 1}));
  // With coloursUsed 16, index 16 lies past the table and loads as 0, 0, 0.
  EXPECT_EQ(Pixels(LoadWith<ImageLoaderBMP>(fx::BmpWrite(Indexed(2, 16, 16, {15, 16})))), (Bytes{15, 16, 17, 0, 0, 0}));
  // A colours-used count above 256 reads only 256 entries; the pixel offset still holds.
  fx::BmpFile big = Indexed(2, 300, 300, {255, 1});
  // Entries 256 to 299 are written but not read. Pixels are found through the header's pixel
  // offset, so index 255 still gives 255, 0, 1 and index 1 gives 1, 2, 3.
  EXPECT_EQ(Pixels(LoadWith<ImageLoaderBMP>(fx::BmpWrite(big))), (Bytes{255, 0, 1, 1, 2, 3}));
}

// Info header sizes 108 and 124 are accepted, and their extra bytes are skipped so the palette
// after them is read: index 1 loads as 1, 2, 3.
TEST(BmpLoader, LongerInfoHeadersAreSkipped) {
  for (std::uint32_t size : {108u, 124u}) {
    fx::BmpFile f = Indexed(1, 2, 2, {1});
    f.headerSize = size;
    EXPECT_EQ(Pixels(LoadWith<ImageLoaderBMP>(fx::BmpWrite(f))), (Bytes{1, 2, 3})) << size;
  }
}

// Load fills only width and height in ImageInfo; x and title keep the values the caller set.
TEST(BmpLoader, WritesOnlyWidthAndHeight) {
  Image image;
  ImageInfo info;
  info.x = 5;
  info.title = "kept";
  LoadWith<ImageLoaderBMP>(fx::BmpWrite(TwoByTwo(-2)), image, info);
  EXPECT_EQ(std::make_tuple(info.width, info.height, info.x, info.title), std::make_tuple(2, 2, 5, std::string("kept")));
}

// Each case changes one field of a valid 2x2 file, and the expected text names the function that
// throws. Only the unpadded last row leaves a valid image, because that failure comes from the
// stream's seek over the missing padding. Every other case leaves the image invalid.
TEST(BmpLoader, BadHeadersAreRefused) {
  struct Case {
    const char* name;
    fx::BmpFile file;
    const char* message;
  };
  auto with = [](auto change) {
    fx::BmpFile f = TwoByTwo(2);
    change(f);
    return f;
  };
  fx::BmpFile unpadded = TwoByTwo(2);
  unpadded.padLastRow = false;
  const Case cases[] = {
      {"core header", with([](fx::BmpFile& f) { f.headerSize = 12; }), "ImageLoaderBMP::LoadInfo:121"},
      {"planes", with([](fx::BmpFile& f) { f.planes = 2; }), "ImageLoaderBMP::LoadInfo:122"},
      {"run-length", with([](fx::BmpFile& f) { f.bits = 8; f.compression = 1; }), "ImageLoaderBMP::LoadInfo:123"},
      {"4-bit", with([](fx::BmpFile& f) { f.bits = 4; }), "ImageLoaderBMP::LoadInfo:124"},
      {"16-bit", with([](fx::BmpFile& f) { f.bits = 16; }), "ImageLoaderBMP::LoadInfo:125"},
      {"32-bit", with([](fx::BmpFile& f) { f.bits = 32; }), "ImageLoaderBMP::LoadInfo:125"},
      {"most negative height", with([](fx::BmpFile& f) { f.height = INT32_MIN; }), "ImageLoaderBMP::LoadInfo:126"},
      {"zero width", with([](fx::BmpFile& f) { f.width = 0; }), "Image::Create:59"},
      {"rows missing", with([](fx::BmpFile& f) { f.rows.pop_back(); }), "ImageLoaderBMP::Load:170"},
      {"huge header, tiny file", with([](fx::BmpFile& f) { f.width = 1 << 20; f.height = 1 << 20; }),
       "ImageLoaderBMP::Load:170"},
      {"largest header", with([](fx::BmpFile& f) { f.width = INT32_MAX; f.height = INT32_MAX; }),
       "ImageLoaderBMP::Load:170"},
      {"last row unpadded", unpadded, "stream_memory::Seek:21"},
  };
  for (const Case& c : cases) {
    Image image;
    ImageInfo info;
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { LoadWith<ImageLoaderBMP>(fx::BmpWrite(c.file), image, info); }), c.message) << c.name;
    EXPECT_EQ(image.IsValid(), std::string(c.message) == "stream_memory::Seek:21") << c.name;
  }
  Bytes badOffset = fx::BmpWrite(TwoByTwo(2));
  // Byte 13 is the high byte of the little-endian offset stored at bytes 10 to 13.
  badOffset[13] = 0x80;  // pixel data offset above 2^31
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { LoadWith<ImageLoaderBMP>(badOffset); }), "ImageLoaderBMP::LoadInfo:150");
  Bytes badHeaderSize = fx::BmpWrite(TwoByTwo(2));
  std::fill(badHeaderSize.begin() + 14, badHeaderSize.begin() + 18, 0xFF);  // info header size 2^32 - 1
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { LoadWith<ImageLoaderBMP>(badHeaderSize); }), "ImageLoaderBMP::LoadInfo:140");
  // The signature followed by almost nothing fails in the memory stream's read, not in the
  // loader's own header checks.
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { LoadWith<ImageLoaderBMP>(Bytes{'B', 'M', 0, 0}); }), "memory_in::Read:42");
}

// BMP has no layers. LayerLoad and LayerInfo leave the 1x1 Gray image and the zero width as given,
// while Load replaces the image with BGR.
TEST(BmpLoader, HasNoLayers) {
  const Bytes file = fx::BmpWrite(TwoByTwo(2));
  sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
  ImageLoaderBMP loader(in);
  EXPECT_STREQ(loader.Format(), "BMP");
  EXPECT_EQ(loader.LayerCount(), 0);
  Image image(Gray, 1, 1);
  ImageInfo info;
  loader.LayerLoad(0, image);
  loader.LayerInfo(0, info);
  EXPECT_EQ(image.Depth(), Gray);
  EXPECT_EQ(info.width, 0);
  loader.Load(image, info);
  loader.Load(image, info);  // repeatable from position 0
  EXPECT_EQ(image.Depth(), BGR);
}
