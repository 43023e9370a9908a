/*
 * Builds MNG files in memory from fixture chunks and embedded PNG images, opens them with
 * ImageLoaderMNG and checks the layers it finds. Constructing the loader scans the whole chunk
 * list, so malformed files fail there. LayerLoad decodes a layer's embedded image, so a damaged
 * image fails only its own layer. Chunks seen before an embedded image's IEND set that layer's
 * position, delay, title and comment, and none of these carry over to the next layer. Mng holds a
 * loader over the given bytes, and its Info reads one layer's info.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GraphicTestUtil.h"
#include "MngWriter.h"
#include "graphic/ImageLoaderMNG.h"
#include "stream/StreamBuffer.h"
#include "stream/StreamMemory.h"

using namespace sdk::graphic;
namespace fx = fixtures::graphic;
using graphic_test::Bytes;
using graphic_test::ErrorOf;
using graphic_test::Pixels;

namespace {

// Colour type 0 with rows of w bytes, every pixel set to value.
fx::PngImage Grey(std::uint32_t w, std::uint32_t h, unsigned char value) {
  fx::PngImage p;
  p.width = w;
  p.height = h;
  p.colourType = 0;
  p.rows.assign(h, Bytes(w, value));
  return p;
}

using Mng = graphic_test::Loaded<ImageLoaderMNG>;

std::string Scan(const Bytes& file) {
  sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
  // Constructing the loader runs the scan, so this gives the message thrown while scanning.
  return ErrorOf<std::runtime_error>([&] { ImageLoaderMNG loader(in); });
}

}  // namespace

TEST(MngLoader, ChunksBelongToTheLayerWhoseIendFollows) {
  fx::PngImage second = Grey(2, 1, 200);
  // Inside the embedded image: a "title" counts, oFFs and "Mode" do not.
  second.beforeData = {fx::tEXt("title", "inner"), fx::oFFs(9, 9, 0), fx::tEXt("Mode", "mul")};
  const Bytes file = fx::MngFile(
      40, 30,
      {{{fx::DEFI(10, 20), fx::FRAM("", 2, 7), fx::tEXt("title", "BASE"), fx::tEXt("comment", "c")}, Grey(1, 1, 5)},
       {{}, second},
       {{fx::tEXt("title", "first"), fx::tEXt("title", "second")}, Grey(1, 1, 0)}},
      {fx::DEFI(1, 1), fx::tEXt("title", "lost")});  // after the last IEND
  Mng mng(file);
  ASSERT_EQ(mng.loader.LayerCount(), 3);
  const ImageInfo l0 = mng.Info(0), l1 = mng.Info(1), l2 = mng.Info(2);
  // Layer 0 takes its position from DEFI, delay 7 from FRAM, and title and comment from tEXt;
  // layer 1 gets neither position nor delay from layer 0.
  EXPECT_EQ(std::make_tuple(l0.x, l0.y, l0.delay, l0.title, l0.comment, l0.width), std::make_tuple(10, 20, 7, std::string("BASE"), std::string("c"), 1));
  EXPECT_EQ(std::make_tuple(l1.x, l1.y, l1.delay, l1.title, l1.mode, l1.width), std::make_tuple(0, 0, 0, std::string("inner"), std::string(), 2));
  // With two titles, the later one wins.
  EXPECT_EQ(l2.title, "second");

  Image a, b;
  // Loading out of order, and loading the same layer again, give the same pixels, since each layer
  // loads on its own.
  mng.loader.LayerLoad(1, b);
  mng.loader.LayerLoad(0, a);
  EXPECT_EQ(Pixels(a), (Bytes{5}));
  EXPECT_EQ(Pixels(b), (Bytes{200, 200}));
  Image b2;
  mng.loader.LayerLoad(1, b2);
  EXPECT_EQ(Pixels(b2), Pixels(b));
}

TEST(MngLoader, DefiSizes) {
  // The DEFI data length decides what is read: 4 bytes give no position, 8 bytes give x only, 12
  // bytes give x and y; fields past the length stay 0.
  const std::tuple<int, int, int> cases[] = {{4, 0, 0}, {8, -10, 0}, {12, -10, 33}};
  for (const auto& [size, x, y] : cases) {
    Mng mng(fx::MngFile(8, 8, {{{fx::DEFI(-10, 33, size)}, Grey(1, 1, 0)}}));
    const ImageInfo info = mng.Info(0);
    EXPECT_EQ(std::make_pair(info.x, info.y), std::make_pair(x, y)) << size;
  }
}

TEST(MngLoader, FramVariants) {
  struct Case {
    const char* name;
    std::vector<Bytes> first;
    int delay0, delay1;
  };
  // A FRAM delay applies only to the layer it comes before. Flag 0 leaves an earlier delay in
  // place, and a FRAM without a complete delay field leaves 0.
  const Case cases[] = {
      {"flag 1", {fx::FRAM("", 1, 40)}, 40, 0},
      {"flag 2 does not carry", {fx::FRAM("", 2, 40)}, 40, 0},
      {"named subframe", {fx::FRAM("ab", 1, 41)}, 41, 0},
      {"flag 0 keeps the delay", {fx::FRAM("", 1, 40), fx::FRAM("", 0, 99)}, 40, 0},
      {"no delay field", {fx::FRAM("", 1, 0, false)}, 0, 0},
      {"framing mode only", {fx::Chunk("FRAM", {3})}, 0, 0},
      // The delay's last two bytes would be the checksum: no delay is taken.
      {"delay cut short", {fx::Chunk("FRAM", {1, 0, 1, 0, 0, 0, 0, 40})}, 0, 0},
  };
  for (const Case& c : cases) {
    Mng mng(fx::MngFile(8, 8, {{c.first, Grey(1, 1, 0)}, {{}, Grey(1, 1, 0)}}));
    EXPECT_EQ(mng.Info(0).delay, c.delay0) << c.name;
    EXPECT_EQ(mng.Info(1).delay, c.delay1) << c.name;
  }
}

TEST(MngLoader, TextChunks) {
  Bytes noText;  // keyword without its NUL: declared length does not exceed it
  fx::PutText(noText, "title");
  // Keywords match regardless of case, and a later empty title replaces an earlier one. "Mode"
  // sets nothing, and a keyword without its NUL is ignored. A value keeps an embedded NUL because
  // its length comes from the chunk.
  const std::pair<std::vector<Bytes>, std::string> cases[] = {
      {{fx::tEXt("TiTlE", "Mixed")}, "Mixed"},
      {{fx::tEXt("title", "x"), fx::tEXt("title", "")}, ""},
      {{fx::tEXt("Mode", "mul")}, ""},
      {{fx::Chunk("tEXt", noText)}, ""},
      {{fx::tEXt("title", std::string("a\0b", 3))}, std::string("a\0b", 3)},
  };
  for (const auto& [chunks, title] : cases) {
    Mng mng(fx::MngFile(8, 8, {{chunks, Grey(1, 1, 0)}}));
    EXPECT_EQ(mng.Info(0).title, title);
    EXPECT_EQ(mng.Info(0).mode, "");
  }
}

TEST(MngLoader, LoadGivesFrameSizeAndNoPixels) {
  Mng empty(fx::MngFile(640, 480, {}));
  EXPECT_EQ(empty.loader.LayerCount(), 0);
  Image image(Gray, 1, 1);
  ImageInfo info;
  info.title = "old";
  info.x = 4;
  // With no layers, Load gives no pixels and fills info with the header's frame size, clearing
  // earlier values such as title and x.
  empty.loader.Load(image, info);
  EXPECT_FALSE(image.IsValid());
  EXPECT_EQ(std::make_tuple(info.width, info.height, info.x, info.title), std::make_tuple(640, 480, 0, std::string()));
  EXPECT_STREQ(empty.loader.Format(), "MNG");

  // Without MEND the scan ends with the stream, with the same layers.
  Mng noMend(fx::MngFile(8, 8, {{{fx::tEXt("title", "t")}, Grey(1, 1, 0)}}, {}, false));
  EXPECT_EQ(noMend.loader.LayerCount(), 1);
  EXPECT_EQ(noMend.Info(0).title, "t");

  // MEND ends the scan at once, whatever its length field holds.
  for (std::uint32_t length : {0xFFFFFFFFu, 0x7FFFFFFFu}) {
    Bytes file = fx::MngFile(8, 8, {{{}, Grey(1, 1, 0)}}, {}, false);
    // A MEND with a huge length field is appended by hand; the scan stops at its type without
    // using the length.
    fx::PutBE32(file, length);
    fx::PutText(file, "MEND");
    fx::Append(file, fx::IEND());  // never reached
    Mng mng(file);
    EXPECT_EQ(mng.loader.LayerCount(), 1) << length;
  }
}

TEST(MngLoader, BadIndexesAndLayersWithoutImages) {
  // The trailing IEND without an image makes a second layer, with width 0, that cannot be loaded.
  Mng mng(fx::MngFile(8, 8, {{{}, Grey(1, 1, 0)}}, {fx::IEND()}));
  ASSERT_EQ(mng.loader.LayerCount(), 2);
  Image image;
  ImageInfo info;
  for (int index : {-1, 2}) {
    // Indexes below 0 or at LayerCount throw logic_error from both LayerInfo and LayerLoad.
    EXPECT_EQ(ErrorOf<std::logic_error>([&] { mng.loader.LayerInfo(index, info); }), "ImageLoaderMNG::LayerInfo:85");
    EXPECT_EQ(ErrorOf<std::logic_error>([&] { mng.loader.LayerLoad(index, image); }), "ImageLoaderMNG::LayerLoad:73");
  }
  EXPECT_EQ(ErrorOf<std::logic_error>([&] { mng.loader.LayerLoad(1, image); }), "ImageLoaderMNG::LoadImage:239");
  EXPECT_EQ(mng.Info(1).width, 0);
}

TEST(MngLoader, MalformedFilesAreRefused) {
  const Bytes good = fx::MngFile(8, 8, {{{}, Grey(1, 1, 0)}});
  Bytes png = fx::PngSignature();
  fx::Append(png, fx::MHDR(1, 1));
  Bytes notMhdr = fx::MngSignature();
  fx::Append(notMhdr, fx::IHDR(1, 1, 8, 0));
  Bytes shortMhdr = fx::MngSignature();
  fx::Append(shortMhdr, fx::Chunk("MHDR", Bytes(12, 0)));
  Bytes backwards = fx::MngSignature();  // a length that would step back
  fx::Append(backwards, fx::MHDR(1, 1));
  fx::Append(backwards, Bytes{0xFF, 0xFF, 0xFF, 0xF0, 'a', 'b', 'c', 'd'});
  Bytes pastEnd = fx::MngSignature();
  fx::Append(pastEnd, fx::MHDR(1, 1));
  // Declares 4096 bytes of data that the file does not have; the stream's own seek error comes
  // through unchanged.
  fx::Append(pastEnd, Bytes{0x00, 0x00, 0x10, 0x00, 'a', 'b', 'c', 'd', 0, 0});
  Bytes hugeText = fx::MngSignature();
  fx::Append(hugeText, fx::MHDR(1, 1));
  // A tEXt chunk declaring a length close to 2^31 bytes.
  fx::Append(hugeText, Bytes{0x7F, 0xFF, 0xFF, 0x00, 't', 'E', 'X', 't', 'k', 0, 'x'});

  // The last case cuts a good file 5 bytes short, which fails in the stream's read.
  const std::pair<Bytes, const char*> cases[] = {
      {png, "ImageLoaderMNG::Scan:96"},
      {notMhdr, "ImageLoaderMNG::Scan:101"},
      {shortMhdr, "ImageLoaderMNG::Scan:102"},
      {backwards, "ImageLoaderMNG::Scan:112"},
      {pastEnd, "stream_memory::SetPos:32"},
      {hugeText, "ImageLoaderMNG::ScanText:160"},
      {Bytes(good.begin(), good.end() - 5), "memory_in::Read:42"},
  };
  for (const auto& [file, message] : cases) EXPECT_EQ(Scan(file), message);
}

TEST(MngLoader, DamagedEmbeddedImageFailsOnlyThatLayer) {
  Bytes file = fx::MngFile(8, 8, {{{}, Grey(1, 1, 7)}, {{}, Grey(1, 1, 9)}});
  file[8 + 40 + 8 + 12] ^= 0xFF;  // CRC of the first layer's IHDR
  // The scan does not decode embedded images, so construction succeeds and only loading layer 0
  // fails, with the PNG loader's error.
  Mng mng(file);
  Image image;
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { mng.loader.LayerLoad(0, image); }), "ImageLoaderPNG::s_LoadPNG:180");
  // Layer 1 still decodes after layer 0 has failed.
  mng.loader.LayerLoad(1, image);
  EXPECT_EQ(Pixels(image), (Bytes{9}));
}

TEST(MngWriter, FrameSetsReadBack) {
  std::vector<ImageSet> layers(2);
  layers[0].image = Image(ABGR, 2, 1);
  layers[0].image.Data()[0] = 77;
  layers[0].info.title = "button#normal";
  layers[0].info.x = 12;
  layers[0].info.y = -3;
  layers[0].info.delay = 100;
  layers[1].image = Image(Gray, 1, 2);
  layers[1].info.comment = "second";
  sdk::stream::buffer_io out;
  // Writes both layers with a 320 by 200 frame. Reading them back must give each layer's position,
  // delay, title, comment and pixels, including the negative y and both the ABGR and the Gray
  // layer.
  mng::WriteMng(out, 320, 200, layers);

  Mng mng(out.bytes);
  ASSERT_EQ(mng.loader.LayerCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const ImageInfo info = mng.Info(i);
    const ImageInfo& want = layers[static_cast<std::size_t>(i)].info;
    EXPECT_EQ(std::make_tuple(info.x, info.y, info.delay, info.title, info.comment),
              std::make_tuple(want.x, want.y, want.delay, want.title, want.comment));
    Image image;
    mng.loader.LayerLoad(i, image);
    EXPECT_EQ(Pixels(image), Pixels(layers[static_cast<std::size_t>(i)].image));
  }
}
