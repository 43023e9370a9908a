/*
 * Tests the format dispatcher. CreateImageLoader picks a loader from the leading bytes alone, Load
 * decodes the main image of BMP, PNG and PSD files and throws on anything unrecognised, and Save
 * writes PNG. The small fixtures below build 1x1 files in each format. Saving with an ImageInfo
 * adds data that Load reads back into title and x.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "GraphicTestUtil.h"
#include "graphic/ImageCodec.h"
#include "stream/StreamBuffer.h"
#include "stream/StreamMemory.h"

using namespace sdk::graphic;
namespace fx = fixtures::graphic;
using graphic_test::Bytes;
using graphic_test::ChunkTypes;
using graphic_test::ErrorOf;
using graphic_test::Pixels;

namespace {

// Colour type 0 is greyscale, so the single row holds one grey byte.
fx::PngImage Grey1x1(unsigned char value) {
  fx::PngImage p;
  p.width = p.height = 1;
  p.colourType = 0;
  p.rows = {{value}};
  return p;
}

// A 1x1 PSD in mode 1 whose composite byte 33 loads as one Gray pixel.
Bytes Psd() {
  fx::PsdFile f;
  f.width = f.height = 1;
  f.mode = 1;
  f.composite = {{33}};
  return fx::PsdWrite(f);
}

Bytes Bmp() {
  fx::BmpFile f;
  f.width = f.height = 1;
  f.rows = {{1, 2, 3}};
  return fx::BmpWrite(f);
}

// The bytes of s without its terminating zero.
Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

}  // namespace

TEST(Codec, LoaderChosenBySignature) {
  // Only the leading bytes choose a loader. "BM" alone is enough for BMP, while the fake PNG
  // shares the first four PNG bytes but not the rest and gets none. An MNG with no frames is still
  // recognised.
  Bytes fakePng = Text("\x89PNGnope, a text file");
  const std::pair<Bytes, const char*> cases[] = {
      {Bmp(), "BMP"},
      {Text("BM is all it takes"), "BMP"},
      {fx::PngFile(Grey1x1(1)), "PNG"},
      {fx::MngFile(4, 4, {}), "MNG"},
      {Psd(), "PSD"},
      {fakePng, nullptr},  // PNG's first word without the rest: no format
      {Text("plain text"), nullptr},
  };
  for (const auto& [file, format] : cases) {
    sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
    std::unique_ptr<ImageLoader> loader(CreateImageLoader(in));
    // A null loader means no format matched.
    if (!format) {
      EXPECT_EQ(loader, nullptr);
      continue;
    }
    ASSERT_NE(loader, nullptr) << format;
    EXPECT_STREQ(loader->Format(), format);
  }
}

TEST(Codec, LoadGivesTheMainImage) {
  struct Case {
    Bytes file;
    int depth;
    Bytes pixels;
  };
  const Case cases[] = {
      {Bmp(), BGR, {1, 2, 3}},
      {fx::PngFile(Grey1x1(9)), Gray, {9}},
      {Psd(), Gray, {33}},
  };
  for (const Case& c : cases) {
    sdk::stream::memory_in in(c.file.data(), static_cast<int>(c.file.size()));
    Image image;
    Load(image, in);
    EXPECT_EQ(image.Depth(), c.depth);
    EXPECT_EQ(Pixels(image), c.pixels);
  }

  // MNG: an empty image and the frame size.
  const Bytes mng = fx::MngFile(320, 240, {{{}, Grey1x1(1)}});
  sdk::stream::memory_in in(mng.data(), static_cast<int>(mng.size()));
  Image image(Gray, 1, 1);
  ImageInfo info;
  // Load replaces the 1x1 Gray image with an invalid one. The size comes from the MNG frame size
  // 320x240, not from the 1x1 frame inside.
  Load(image, info, in);
  EXPECT_FALSE(image.IsValid());
  EXPECT_EQ(std::make_pair(info.width, info.height), std::make_pair(320, 240));
}

// Unrecognised bytes throw from graphic::Load. Input too short to hold a signature, or the PSD
// signature "8BPS" with no header after it, fails in the stream's read.
TEST(Codec, LoadFailures) {
  const std::pair<Bytes, const char*> cases[] = {
      {Text("no image here"), "graphic::Load:48"},
      {Text(""), "memory_in::Read:42"},
      {Text("abc"), "memory_in::Read:42"},
      {Text("8BPS"), "memory_in::Read:42"},
  };
  for (const auto& [file, message] : cases) {
    sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
    Image image;
    std::string error;
    try {
      Load(image, in);
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, message);
  }
  const Bytes text = Text("no image here");
  sdk::stream::memory_in in(text.data(), static_cast<int>(text.size()));
  Image image;
  // The unknown-format error is a std::logic_error in particular.
  EXPECT_EQ(ErrorOf<std::logic_error>([&] { Load(image, in); }), "graphic::Load:48");
}

// Save writes PNG; with no ImageInfo given, only the three required chunks appear.
TEST(Codec, SaveWritesPngThatLoadsBack) {
  Image image(ABGR, 2, 2);
  for (int i = 0; i < image.Size(); ++i) image.Data()[i] = static_cast<unsigned char>(i + 1);
  sdk::stream::buffer_io plain;
  Save(image, plain);
  EXPECT_EQ(ChunkTypes(plain.bytes), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

  ImageInfo info;
  info.title = "thumb";
  info.x = 1;
  sdk::stream::buffer_io titled;
  Save(image, info, titled);
  Image back;
  ImageInfo backInfo;
  // Save leaves the buffer positioned at its end, so the position is reset before loading back.
  titled.SetPos(0);
  Load(back, backInfo, titled);
  EXPECT_EQ(Pixels(back), Pixels(image));
  // The title and x given to Save come back through Load.
  EXPECT_EQ(backInfo.title, "thumb");
  EXPECT_EQ(backInfo.x, 1);
}
