/*
 * Tests ImageSaverPNG by reading its files back, with ImageLoaderPNG for pixels and metadata, and
 * with libpng's simplified reader for the sample order stored in the file. Chunk lists and chunk
 * data are compared against the ImageInfo given. SavePng writes into a growable buffer_io and
 * returns its bytes, and Pattern fills an image with a byte ramp so that misplaced samples show.
 * The failure cases check both the thrown message and what reached the output stream.
 */
#include <gtest/gtest.h>
#include <png.h>

#include "GraphicTestUtil.h"
#include "graphic/ImageLoaderPNG.h"
#include "graphic/ImageSaverPNG.h"
#include "stream/StreamBuffer.h"
#include "stream/StreamMemory.h"

using namespace sdk::graphic;
namespace fx = fixtures::graphic;
using graphic_test::Bytes;
using graphic_test::ChunkData;
using graphic_test::ChunkTypes;
using graphic_test::ErrorOf;
using graphic_test::Pixels;

namespace {

Bytes SavePng(const Image& image, const ImageInfo& info) {
  sdk::stream::buffer_io out;
  // A new saver for each call; everything written to the buffer is the whole file.
  ImageSaverPNG(out).Save(image, info);
  return out.bytes;
}

Image Pattern(int depth, int w, int h) {
  Image image(depth, w, h);
  // i*29+3 wraps modulo 256, so neighbouring samples always differ.
  for (int i = 0; i < image.Size(); ++i) image.Data()[i] = static_cast<unsigned char>(i * 29 + 3);
  return image;
}

// Samples of a PNG in file order, read by libpng's own simplified reader.
Bytes FileSamples(const Bytes& file, png_uint_32 format) {
  // libpng's simplified API requires the control structure to be zeroed and given its version
  // before begin_read.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&png, file.data(), file.size()));
  png.format = format;
  // PNG_IMAGE_SIZE depends on the format set just above, so the format must be chosen before the
  // buffer is sized.
  Bytes samples(PNG_IMAGE_SIZE(png));
  EXPECT_TRUE(png_image_finish_read(&png, nullptr, samples.data(), 0, nullptr));
  return samples;
}

}  // namespace

TEST(PngWriter, RoundTripsEveryDepthWithTitleAndComment) {
  // Indexed by depth: 1 grey (0), 2 grey with alpha (4), 3 RGB (2), 4 RGBA (6); slot 0 is unused.
  const int colourTypes[5] = {0, 0, 4, 2, 6};
  for (int depth = 1; depth <= 4; ++depth) {
    const Image image = Pattern(depth, 3, 2);
    ImageInfo info;
    info.title = "\xB1\xEA\xCC\xE2 title";  // CP936 bytes pass unchanged
    info.comment = "a comment";
    info.x = 3;
    info.y = -5;
    const Bytes file = SavePng(image, info);
    // Byte 9 of the IHDR data is the colour type, after the 4-byte width, the 4-byte height and
    // the bit depth.
    EXPECT_EQ(ChunkData(file, "IHDR")[9], colourTypes[depth]) << depth;

    Image back;
    ImageInfo backInfo;
    sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
    ImageLoaderPNG(in).Load(back, backInfo);
    EXPECT_EQ(back.Depth(), depth);
    EXPECT_EQ(Pixels(back), Pixels(image)) << depth;
    EXPECT_EQ(backInfo.title, info.title);
    EXPECT_EQ(backInfo.comment, info.comment);
    EXPECT_EQ(std::make_pair(backInfo.x, backInfo.y), std::make_pair(3, -5));
    EXPECT_EQ(std::make_pair(backInfo.width, backInfo.height), std::make_pair(3, 2));
  }
}

TEST(PngWriter, FileHoldsSamplesInPngOrder) {
  Image abgr(ABGR, 2, 2);
  const unsigned char first[4] = {128, 1, 2, 3};
  std::copy(first, first + 4, abgr.Data());
  // The ABGR pixel {128,1,2,3} is alpha 128, blue 1, green 2, red 3, so the file holds it in RGBA
  // order as 3,2,1,128.
  const Bytes rgba = FileSamples(SavePng(abgr, ImageInfo()), PNG_FORMAT_RGBA);
  EXPECT_EQ(Bytes(rgba.begin(), rgba.begin() + 4), (Bytes{3, 2, 1, 128}));

  Image ag(AlphaGray, 1, 1);
  ag.Data()[0] = 9, ag.Data()[1] = 200;
  EXPECT_EQ(FileSamples(SavePng(ag, ImageInfo()), PNG_FORMAT_GA), (Bytes{200, 9}));
}

TEST(PngWriter, ChunksFollowTheInfo) {
  struct Case {
    int x, y;
    const char* title;
    const char* comment;
    std::vector<std::string> chunks;
  };
  // oFFs is written only when x or y is non-zero, and tEXt once for each non-empty title or
  // comment, all of them before IDAT.
  const Case cases[] = {
      {0, 0, "", "", {"IHDR", "IDAT", "IEND"}},
      {0, -5, "", "", {"IHDR", "oFFs", "IDAT", "IEND"}},
      {0, 0, "t", "", {"IHDR", "tEXt", "IDAT", "IEND"}},
      {7, 0, "t", "c", {"IHDR", "oFFs", "tEXt", "tEXt", "IDAT", "IEND"}},
  };
  for (const Case& c : cases) {
    ImageInfo info;
    info.x = c.x;
    info.y = c.y;
    info.title = c.title;
    info.comment = c.comment;
    info.mode = "norm";  // never written
    info.delay = 100;    // never written
    const Bytes file = SavePng(Image(Gray, 2, 2), info);
    EXPECT_EQ(ChunkTypes(file), c.chunks);
    if (c.x || c.y) {
      Bytes offs;
      // oFFs data: x then y as big-endian 32-bit values, then unit 0 for pixels.
      fx::PutBE32(offs, static_cast<std::uint32_t>(c.x));
      fx::PutBE32(offs, static_cast<std::uint32_t>(c.y));
      fx::PutU8(offs, 0);
      EXPECT_EQ(ChunkData(file, "oFFs"), offs);
    }
    if (*c.title) {
      const Bytes text = ChunkData(file, "tEXt");
      EXPECT_EQ(std::string(text.begin(), text.end()), std::string("Title") + '\0' + c.title);
    }
  }
}

TEST(PngWriter, TwoSavesLeaveTwoFiles) {
  sdk::stream::buffer_io out;
  ImageSaverPNG saver(out);
  saver.Save(Pattern(BGR, 2, 1), ImageInfo());
  // Marks where the first file ends so that the second can be read alone; GetRemain of 0 then
  // shows that the second file has no trailing bytes.
  const int first = out.GetSize();
  saver.Save(Pattern(Gray, 1, 3), ImageInfo());
  const Bytes second(out.bytes.begin() + first, out.bytes.end());
  sdk::stream::memory_in in(second.data(), static_cast<int>(second.size()));
  Image image;
  ImageInfo info;
  ImageLoaderPNG(in).Load(image, info);
  EXPECT_EQ(Pixels(image), Pixels(Pattern(Gray, 1, 3)));
  EXPECT_EQ(in.GetRemain(), 0);
}

TEST(PngWriter, FailuresLeaveNothingHalfWritten) {
  sdk::stream::buffer_io out;
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { ImageSaverPNG(out).Save(Image(), ImageInfo()); }),
            "ImageSaverPNG::Save:222");
  EXPECT_EQ(out.GetSize(), 0);

  // A stream that runs out of room: its own error reaches the caller.
  unsigned char block[60];
  // 60 bytes cannot hold an 8x8 ABGR file, so the write fails and memory_out's own message reaches
  // the caller.
  sdk::stream::memory_out small(block, sizeof block);
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { ImageSaverPNG(small).Save(Pattern(ABGR, 8, 8), ImageInfo()); }),
            "memory_out::Write:54");
}
