/*
 * Tests ImageLoaderPSD on files built by fx::PsdWrite: how composite and layer channels map to
 * image bytes, which channels are skipped without being read, layer records and rectangles,
 * PackBits decoding, and the errors for malformed or oversized input. Psd writes a PsdFile and
 * passes the bytes to graphic_test::Loaded, whose Composite, Layer and Info calls the tests use.
 * Constructing the loader scans the headers and the layer records and throws on damage there
 * (ScanError), while layer pixels are decoded only on LayerLoad, so a bad layer fails alone while
 * the composite and the other layers still load. Several tests overwrite fields at offsets counted
 * through the PSD layout to build files that PsdWrite cannot produce.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <tuple>

#include "GraphicTestUtil.h"
#include "graphic/ImageLoaderPSD.h"
#include "stream/StreamMemory.h"

using namespace sdk::graphic;
namespace fx = fixtures::graphic;
using graphic_test::Bytes;
using graphic_test::ErrorOf;
using graphic_test::Pixels;

namespace {

struct Psd : graphic_test::Loaded<ImageLoaderPSD> {
  explicit Psd(const fx::PsdFile& f) : Loaded(fx::PsdWrite(f)) {}
};

// Stored as 256 reds, then 256 greens, then 256 blues. Index i is (i, i/2, 255-i), so index 200 is
// (200,100,55), which an image stores as 55,100,200.
Bytes Palette() {
  Bytes p(768);
  for (int i = 0; i < 256; ++i) {
    p[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);             // red
    p[static_cast<std::size_t>(256 + i)] = static_cast<unsigned char>(i / 2);   // green
    p[static_cast<std::size_t>(512 + i)] = static_cast<unsigned char>(255 - i); // blue
  }
  return p;
}

// A 2x1 file of the mode with one plane per value list.
fx::PsdFile File(int mode, std::vector<Bytes> planes, int compression = 0) {
  fx::PsdFile f;
  f.width = 2;
  f.height = 1;
  f.mode = mode;
  // Only indexed mode (2) gets a colour table; the Scan cases show that other modes refuse one.
  if (mode == 2) f.colourData = Palette();
  f.composite = std::move(planes);
  f.compression = compression;
  return f;
}

fx::PsdChannel Channel(int id, Bytes pixels, bool packBits = false) {
  fx::PsdChannel c;
  c.id = id;
  c.pixels = std::move(pixels);
  c.packBits = packBits;
  return c;
}

// A PackBits channel whose row overruns: decoding it would throw.
fx::PsdChannel Poison(int id) {
  fx::PsdChannel c = Channel(id, {}, true);
  // 0xF0 read as a signed count is -16, a run of 17 copies of 0x41, longer than the 2-pixel row.
  c.packedRows = {{0xF0, 0x41}};
  return c;
}

fx::PsdLayer Layer(std::vector<fx::PsdChannel> channels, std::string name = "L") {
  fx::PsdLayer l;
  l.bottom = 1;
  l.right = 2;
  l.name = std::move(name);
  l.channels = std::move(channels);
  return l;
}

// Only the constructor runs, so this returns the message of a scan error, or an empty string when
// the scan passes.
std::string ScanError(const fx::PsdFile& f) {
  const Bytes file = fx::PsdWrite(f);
  sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
  return ErrorOf<std::runtime_error>([&] { ImageLoaderPSD loader(in); });
}

}  // namespace

TEST(PsdLoader, CompositeChannelsMapToPixelBytes) {
  struct Case {
    const char* name;
    fx::PsdFile file;
    int depth;
    Bytes pixels;
  };
  const Bytes r = {10, 11}, g = {20, 21}, b = {30, 31}, a = {40, 41}, extra = {50, 51};
  // Only one alpha plane after the colour planes is used, and the fifth plane is ignored. Indexed
  // pixels go through Palette: index 0 is (0,0,255), stored as 255,0,0. A composite never yields
  // layers.
  const Case cases[] = {
      {"rgb", File(3, {r, g, b}), BGR, {30, 20, 10, 31, 21, 11}},
      {"rgb+alpha", File(3, {r, g, b, a}), ABGR, {40, 30, 20, 10, 41, 31, 21, 11}},
      {"rgb+alpha+extra", File(3, {r, g, b, a, extra}), ABGR, {40, 30, 20, 10, 41, 31, 21, 11}},
      {"rgb packbits", File(3, {r, g, b, a}, 1), ABGR, {40, 30, 20, 10, 41, 31, 21, 11}},
      {"grey", File(1, {r}), Gray, {10, 11}},
      {"grey+alpha", File(1, {r, a}), AlphaGray, {40, 10, 41, 11}},
      {"indexed+alpha", File(2, {{0, 200}, a}), ABGR, {40, 255, 0, 0, 41, 55, 100, 200}},
      {"indexed packbits", File(2, {{7, 7}}, 1), BGR, {248, 3, 7, 248, 3, 7}},
  };
  for (const Case& c : cases) {
    Psd psd(c.file);
    const Image image = psd.Composite();
    EXPECT_EQ(image.Depth(), c.depth) << c.name;
    EXPECT_EQ(Pixels(image), c.pixels) << c.name;
    EXPECT_EQ(psd.loader.LayerCount(), 0) << c.name;
  }
}

TEST(PsdLoader, ExtraCompositeChannelIsNeverRead) {
  fx::PsdFile f = File(3, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 9}});
  Bytes file = fx::PsdWrite(f);
  // Cutting the last two bytes removes the fifth plane entirely; the load still succeeds because
  // that plane is never read.
  file.resize(file.size() - 2);  // the fifth plane is cut off
  sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
  ImageLoaderPSD loader(in);
  Image image;
  ImageInfo info;
  loader.Load(image, info);
  EXPECT_EQ(Pixels(image), (Bytes{7, 5, 3, 1, 8, 6, 4, 2}));
}

TEST(PsdLoader, MissingChannelDataIsRefusedBeforeTheImageIsMade) {
  // Files of a few dozen bytes whose header or row tables promise more data
  // than they hold; the 80M-pixel rows would cost a 240 MB image and an 80 MB
  // row buffer if the image were made before the data is confirmed.
  constexpr std::uint32_t kWide = 80'000'000;
  auto widened = [](Bytes file) {  // the header's width field
    Bytes width;
    fx::PutBE32(width, kWide);
    // Offset 18: signature 4, version 2, reserved 6, channel count 2 and height 4 come before the
    // width.
    std::copy(width.begin(), width.end(), file.begin() + 18);
    return file;
  };
  Bytes raw = fx::PsdWrite(File(3, {{1, 2}, {3, 4}, {5, 6}}));
  // One byte fewer leaves the last raw plane short.
  raw.pop_back();
  Bytes packed = fx::PsdWrite(File(3, {{1, 2}, {3, 4}, {5, 6}}, 1));
  packed.pop_back();  // the last packed row loses a byte
  // A layer whose one packed row is listed as 65535 bytes long.
  fx::PsdFile layered = File(3, {});
  layered.layerSection = true;
  fx::PsdChannel red = Channel(0, {}, true);
  red.packedRows = {{0x01, 0xA5, 0x5A}};
  layered.layers = {Layer({red})};
  layered.layers[0].right = static_cast<std::int32_t>(kWide);
  Bytes longRow = fx::PsdWrite(layered);
  // As written, the block is compression 1, a row table entry of 3, then the row: a literal header
  // for 2 bytes and those bytes. The two writes below turn the row length 3 into 65535.
  const Bytes block = {0, 1, 0, 3, 0x01, 0xA5, 0x5A};  // compression, row table, row
  const auto at = std::search(longRow.begin(), longRow.end(), block.begin(), block.end());
  ASSERT_NE(at, longRow.end());
  at[2] = at[3] = 0xFF;

  struct Case {
    const char* name;
    Bytes file;
    int layer;  // -1: the composite
  };
  const Case cases[] = {
      {"raw plane cut short", raw, -1},
      {"raw plane, wide", widened(fx::PsdWrite(File(3, {{1, 2}, {3, 4}, {5, 6}}))), -1},
      {"packed rows cut short", packed, -1},
      {"packed rows cut short, wide", widened(packed), -1},
      {"layer row longer than the file, wide", longRow, 0},
  };
  for (const Case& c : cases) {
    sdk::stream::memory_in in(c.file.data(), static_cast<int>(c.file.size()));
    ImageLoaderPSD loader(in);
    Image image(Gray, 1, 1);
    ImageInfo info;
    const std::string error = ErrorOf<std::runtime_error>([&] {
      if (c.layer < 0) loader.Load(image, info);
      else loader.LayerLoad(c.layer, image);
    });
    EXPECT_EQ(error, "ImageLoaderPSD::Decode:300") << c.name;
    // The caller's 1x1 Gray image is unchanged, which shows that the refusal comes before any
    // image is made.
    EXPECT_EQ(std::make_pair(image.Depth(), image.Width()), std::make_pair(int(Gray), 1)) << c.name;
  }
}

TEST(PsdLoader, PackedRowsMustHoldTwoBytesPer128Pixels) {
  // A grey layer 256 pixels wide: each row needs two runs of 128, 4 bytes;
  // the check is on the sum, so one row may end early if another makes up.
  const Bytes run7 = {0x81, 7}, run9 = {0x81, 9};
  const Bytes full = {0x81, 7, 0x81, 9}, noop = {0x80};
  struct Case {
    const char* name;
    int width;
    std::vector<Bytes> rows;
    const char* error;
  };
  // A 2-byte run covers at most 128 pixels, so a row of 256 needs 4 bytes. 3 bytes and 2 bytes
  // fall short. With a width of 128, two rows need 4 bytes in total: 2 plus 2 passes, while 1 plus
  // 2 fails even though the second row alone is enough.
  const Case cases[] = {
      {"two runs", 256, {full}, ""},
      {"one byte short", 256, {{0x81, 7, 0x80}}, "ImageLoaderPSD::Decode:300"},
      {"one run", 256, {run7}, "ImageLoaderPSD::Decode:300"},
      {"short row made up by the next", 128, {{0x00, 5}, {0x81, 9}}, ""},
      {"both rows short", 128, {noop, run9}, "ImageLoaderPSD::Decode:300"},
  };
  for (const Case& c : cases) {
    fx::PsdFile f = File(1, {});
    f.layerSection = true;
    fx::PsdChannel grey = Channel(0, {}, true);
    grey.packedRows = c.rows;
    f.layers = {Layer({grey})};
    f.layers[0].right = c.width;
    f.layers[0].bottom = static_cast<int>(c.rows.size());
    Psd psd(f);
    Image image;
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { image = psd.Layer(0); }), c.error) << c.name;
    if (*c.error) continue;
    // 0x81 is a run of 128. The one-row case gives 128 sevens then 128 nines. In the two-row case,
    // the literal writes 5 and leaves the rest of the first row at 0, then the second row is 128
    // nines.
    Bytes expected(static_cast<std::size_t>(c.width), 7);
    std::fill(expected.begin() + 128, expected.end(), 9);
    if (c.rows.size() == 2) {
      expected.assign(128, 0);
      expected[0] = 5;
      expected.insert(expected.end(), 128, 9);
    }
    EXPECT_EQ(Pixels(image), expected) << c.name;
  }
}

TEST(PsdLoader, ChannelsThatCannotFillTheLayerAreRefused) {
  // A grey layer; aliased: every channel's data length set to 0, so all of
  // them name the first block and would each decode it again.
  auto layered = [](int width, int rows, std::vector<fx::PsdChannel> channels, bool aliased) {
    fx::PsdFile f = File(1, {{1, 2}});
    f.layerSection = true;
    f.layers = {Layer(std::move(channels))};
    f.layers[0].right = width;
    f.layers[0].bottom = rows;
    Bytes file = fx::PsdWrite(f);
    // Channel entries (a 2-byte id, a 4-byte length) follow the header, the
    // empty colour and resource sections, the section lengths, the layer
    // count, the rectangle and the channel count.
    const std::size_t entries = 26 + 4 + 4 + 4 + 4 + 2 + 16 + 2;
    for (std::size_t i = 0; aliased && i < f.layers[0].channels.size(); ++i)
      std::fill_n(file.begin() + static_cast<long>(entries + 6 * i + 2), 4, 0);
    return file;
  };
  auto with = [](fx::PsdChannel first, int more) {
    std::vector<fx::PsdChannel> channels(static_cast<std::size_t>(more), Channel(0, {}));
    channels.insert(channels.begin(), std::move(first));
    return channels;
  };
  const Bytes plane(100, 3);
  // Rows of 200 packed bytes for a row of one pixel: well above the floor.
  fx::PsdChannel longRows = Channel(0, {}, true);
  // Each packed row is a 1-byte literal (0x00 then a byte) followed by 198 further bytes, 200 in
  // all for a 1-pixel row.
  Bytes row(200, 0x55);
  row[0] = 0x00;
  longRows.packedRows.assign(10, row);
  struct Case {
    const char* name;
    Bytes file;
    const char* error;
  };
  // A layer with only a user mask (-2) has nothing to fill it. Ten or twenty aliased channels
  // would all decode one block, so they are refused, while the same data with real lengths loads.
  // Every case still loads the composite {1,2}.
  const Case cases[] = {
      {"user mask only", layered(2, 50, {Channel(-2, plane)}, false), "ImageLoaderPSD::Decode:300"},
      {"aliased raw channels", layered(2, 50, with(Channel(0, plane), 9), true), "ImageLoaderPSD::Decode:300"},
      {"aliased packed channels", layered(1, 10, with(longRows, 19), true), "ImageLoaderPSD::Decode:300"},
      {"two raw channels", layered(2, 50, {Channel(0, plane), Channel(0, Bytes(100, 4))}, false), ""},
      {"one packed channel", layered(1, 10, {longRows}, false), ""},
  };
  for (const Case& c : cases) {
    graphic_test::Loaded<ImageLoaderPSD> psd(c.file);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { psd.Layer(0); }), c.error) << c.name;
    EXPECT_EQ(Pixels(psd.Composite()), (Bytes{1, 2})) << c.name;
  }
}

TEST(PsdLoader, ImpossibleLayerRectangleFailsAlone) {
  fx::PsdFile f = File(1, {{1, 2}});
  f.layerSection = true;
  // One packed row of two pixels, whatever height the rectangle claims.
  auto packed = [](const char* name, std::int32_t top, std::int32_t bottom) {
    fx::PsdLayer l = Layer({Channel(0, {}, true)}, name);
    l.channels[0].packedRows = {{0x01, 7, 8}};
    l.top = top, l.bottom = bottom;
    return l;
  };
  fx::PsdLayer wide = Layer({Channel(0, {5, 6})}, "wide");
  // right minus left is 2 - INT32_MIN, past the int32 range.
  wide.left = INT32_MIN;  // width 2^31 + 2
  struct Case {
    fx::PsdLayer layer;
    int x, y, width, height;
    const char* error;
  };
  // Each case gives the placement the record reports and the error on loading it. The reported
  // width or height becomes 0 where the span does not fit an int, while the upside-down layer
  // reports -3 and fails in Image::Create. Row tables of 1000000 and 2^30 two-byte entries are 2
  // MB and 2 GiB.
  const Case cases[] = {
      {wide, INT32_MIN, 0, 0, 0, "Image::Create:59"},
      {packed("tall", INT32_MIN + 1, INT32_MAX), 0, INT32_MIN + 1, 0, 0, "Image::Create:59"},  // 2^32 - 2
      // Row-length tables of 2 MB and of 2 GiB in a file of a few hundred bytes.
      {packed("table past the end", 0, 1000000), 0, 0, 2, 1000000, "ImageLoaderPSD::Decode:300"},
      {packed("table past 2 GiB", 0, 1 << 30), 0, 0, 2, 1 << 30, "ImageLoaderPSD::Decode:300"},
      {packed("upside down", 5, 2), 0, 5, 2, -3, "Image::Create:59"},
  };
  // Good layers before and after the bad ones show that each bad record fails only its own load.
  f.layers = {Layer({Channel(0, {3, 4})}, "first")};
  for (const Case& c : cases) f.layers.push_back(c.layer);
  f.layers.push_back(Layer({Channel(0, {9, 10})}, "last"));
  Psd psd(f);
  ASSERT_EQ(psd.loader.LayerCount(), 7);
  EXPECT_EQ(Pixels(psd.Composite()), (Bytes{1, 2}));
  EXPECT_EQ(Pixels(psd.Layer(0)), (Bytes{3, 4}));
  EXPECT_EQ(Pixels(psd.Layer(6)), (Bytes{9, 10}));
  for (int i = 1; i <= 5; ++i) {
    const Case& c = cases[i - 1];
    const ImageInfo info = psd.Info(i);
    EXPECT_EQ(std::make_tuple(info.x, info.y, info.width, info.height), std::make_tuple(c.x, c.y, c.width, c.height))
        << c.layer.name;
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { psd.Layer(i); }), c.error) << c.layer.name;
  }
}

TEST(PsdLoader, LoadResetsPlacementAndNames) {
  Psd psd(File(1, {{1, 2}}));
  Image image;
  ImageInfo info;
  // Every field is preset so the check shows that Load overwrites them all with the composite's
  // values, names and delay included.
  info.x = 3, info.y = 4, info.delay = 5, info.title = "t", info.comment = "c", info.mode = "m";
  psd.loader.Load(image, info);
  EXPECT_EQ(std::make_tuple(info.width, info.height, info.x, info.y, info.delay),
            std::make_tuple(2, 1, 0, 0, 0));
  EXPECT_EQ(info.title + info.comment + info.mode, "");
  EXPECT_STREQ(psd.loader.Format(), "PSD");
}

TEST(PsdLoader, LayerChannelIds) {
  struct Case {
    const char* name;
    int mode;
    std::vector<fx::PsdChannel> channels;
    int depth;
    Bytes pixels;
  };
  // Ignored channels (user mask, ids past the colour channels) are poison:
  // reading them would fail the decode.
  const Bytes r = {10, 11}, g = {20, 21}, b = {30, 31}, a = {40, 41};
  // Id -1 is transparency and -2 the user mask. A missing colour channel leaves 0, and an id past
  // the colour channels is skipped. Indexed index 255 is (255,127,0), stored as 0,127,255 after
  // alpha.
  const Case cases[] = {
      {"rgb, transparency", 3, {Channel(0, r), Channel(1, g), Channel(2, b), Channel(-1, a)}, ABGR,
       {40, 30, 20, 10, 41, 31, 21, 11}},
      {"rgb, user mask", 3, {Channel(0, r), Channel(1, g), Channel(2, b), Poison(-2)}, BGR,
       {30, 20, 10, 31, 21, 11}},
      {"rgb, transparency and mask", 3,
       {Channel(0, r), Channel(1, g, true), Channel(2, b), Channel(-1, a, true), Poison(-2)}, ABGR,
       {40, 30, 20, 10, 41, 31, 21, 11}},
      {"rgb without blue", 3, {Channel(0, r), Channel(1, g)}, BGR, {0, 20, 10, 0, 21, 11}},
      {"id past the colour channels", 3, {Channel(0, r), Poison(3)}, BGR, {0, 0, 10, 0, 0, 11}},
      {"grey, transparency", 1, {Channel(0, r), Channel(-1, a)}, AlphaGray, {40, 10, 41, 11}},
      {"indexed, transparency", 2, {Channel(0, {0, 255}), Channel(-1, a)}, ABGR, {40, 255, 0, 0, 41, 0, 127, 255}},
  };
  for (const Case& c : cases) {
    fx::PsdFile f = File(c.mode, {});
    f.layerSection = true;
    f.layers = {Layer(c.channels)};
    Psd psd(f);
    ASSERT_EQ(psd.loader.LayerCount(), 1) << c.name;
    const Image image = psd.Layer(0);
    EXPECT_EQ(image.Depth(), c.depth) << c.name;
    EXPECT_EQ(Pixels(image), c.pixels) << c.name;
  }
}

TEST(PsdLoader, LayerRecords) {
  fx::PsdLayer placed = Layer({Channel(0, Bytes(50 * 100, 1))}, "BASE");
  // The rectangle gives width 70-20 = 50 and height 110-10 = 100, matching the 5000 pixels of the
  // channel.
  placed.top = 10, placed.left = 20, placed.bottom = 110, placed.right = 70;
  // The blend key comes back as info.mode; layers written without one report "norm".
  placed.key = "mul ";
  fx::PsdLayer unnamed = Layer({Channel(0, {1, 2})}, "");
  fx::PsdLayer divider = Layer({}, "</Layer group>");
  divider.bottom = divider.right = 0;
  fx::PsdLayer cp936 = Layer({Channel(0, {1, 2})}, "\xB1\xB3\xBE\xB0");
  fx::PsdFile f = File(1, {});
  f.layerSection = true;
  // The count is stored as -4, and its absolute value gives the 4 layers.
  f.negativeLayerCount = true;  // -4 layers read as 4
  f.layers = {placed, unnamed, divider, cp936};
  Psd psd(f);
  ASSERT_EQ(psd.loader.LayerCount(), 4);

  const ImageInfo p = psd.Info(0);
  EXPECT_EQ(std::make_tuple(p.x, p.y, p.width, p.height, p.delay), std::make_tuple(20, 10, 50, 100, 0));
  EXPECT_EQ(p.title, "BASE");
  EXPECT_EQ(p.mode, "mul ");
  EXPECT_EQ(psd.Info(1).title, "");
  EXPECT_EQ(psd.Info(3).title, "\xB1\xB3\xBE\xB0");
  EXPECT_EQ(psd.Info(3).mode, "norm");
  EXPECT_EQ(std::make_pair(psd.Info(2).width, psd.Info(2).height), std::make_pair(0, 0));

  // The zero-sized divider layer has a record but cannot become an image.
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { psd.Layer(2); }), "Image::Create:59");
  EXPECT_EQ(Pixels(psd.Layer(3)), (Bytes{1, 2}));
  EXPECT_EQ(psd.Layer(0).Size(), 5000);
  Image image;
  ImageInfo info;
  // With 4 layers, -1 and 4 are out of range and raise logic_error rather than runtime_error.
  for (int index : {-1, 4}) {
    EXPECT_EQ(ErrorOf<std::logic_error>([&] { psd.loader.LayerLoad(index, image); }), "ImageLoaderPSD::LayerLoad:75");
    EXPECT_EQ(ErrorOf<std::logic_error>([&] { psd.loader.LayerInfo(index, info); }), "ImageLoaderPSD::LayerInfo:87");
  }
}

TEST(PsdLoader, EmptyLayerInfoMeansNoLayers) {
  // A layer info length of 0 and a large global mask block: no count field.
  fx::PsdFile f = File(1, {{1, 2}});
  f.layerSection = true;
  // 65536 + 12 zero bytes in the global mask block, after a layer info length of 0.
  f.globalMask = Bytes(65536 + 12, 0);
  Psd psd(f);
  EXPECT_EQ(psd.loader.LayerCount(), 0);
  EXPECT_EQ(Pixels(psd.Composite()), (Bytes{1, 2}));
}

TEST(PsdLoader, UnpackBits) {
  struct Case {
    Bytes packed;
    int size;
    Bytes out;
    const char* error;
  };
  // A header n from 0 to 127 copies n+1 literal bytes, -127 to -1 repeats the next byte 1-n times,
  // and 0x80 does nothing. Case three: 0x00 copies 0x01, and 0xFF writes 0x02 twice, filling 3
  // bytes, so 0x05 and 0x06 are never read. 0xFD is a run of 4 into 3 bytes and 0x03 a literal of
  // 4, and each overrun has its own message. A literal or run cut short fails as a read.
  const Case cases[] = {
      {{0x80, 0xFE, 0x41}, 3, {0x41, 0x41, 0x41}, ""},
      {{0x02, 0x41, 0x42, 0x43}, 3, {0x41, 0x42, 0x43}, ""},
      {{0x00, 0x01, 0xFF, 0x02, 0x05, 0x06}, 3, {0x01, 0x02, 0x02}, ""},  // extra packed bytes ignored
      {{0x00, 0x07}, 3, {0x07, 0x00, 0x00}, ""},                          // ends early: rest untouched
      {{0xFD, 0x41}, 3, {}, "memory_out::Fill:66"},
      {{0x03, 1, 2, 3, 4}, 3, {}, "memory_out::Fill:77"},
      {{0x02, 0x41}, 3, {}, "memory_in::Read:42"},
      {{0xFE}, 3, {}, "memory_in::Read:42"},
  };
  for (const Case& c : cases) {
    Bytes out(static_cast<std::size_t>(c.size), 0);
    const std::string error = ErrorOf<std::runtime_error>([&] {
      ImageLoaderPSD::s_UnpackBits(out.data(), c.size, c.packed.data(), static_cast<int>(c.packed.size()));
    });
    EXPECT_EQ(error, c.error);
    if (!*c.error) {
      EXPECT_EQ(out, c.out);
    }
  }
}

TEST(PsdLoader, PackedRowOverrunFailsTheDecodeOnly) {
  fx::PsdFile f = File(1, {});
  f.layerSection = true;
  fx::PsdChannel grey = Channel(0, {}, true);
  // 0xFD is -3, so 4 copies for a 2-pixel row.
  grey.packedRows = {{0xFD, 0x41}};  // a run of 4 into a row of 2
  f.layers = {Layer({grey})};
  Psd psd(f);
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { psd.Layer(0); }), "memory_out::Fill:66");
  // The decode error leaves the scanned layer list intact.
  EXPECT_EQ(psd.loader.LayerCount(), 1);
}

TEST(PsdLoader, MalformedFilesAreRefused) {
  struct Case {
    const char* name;
    fx::PsdFile file;
    const char* message;
  };
  auto with = [](int mode, auto change) {
    fx::PsdFile f = File(mode, {{1, 2}});
    change(f);
    return f;
  };
  fx::PsdLayer badChannel = Layer({Channel(0, {1, 2})});
  // The scan refuses version 2, a depth of 16, bitmap in either depth, CMYK, colour data outside
  // indexed mode, a palette that is not 768 bytes, a missing palette and compression 2. A resource
  // block is skipped without error.
  const Case cases[] = {
      {"version", with(3, [](fx::PsdFile& f) { f.version = 2; }), "ImageLoaderPSD::Scan:103"},
      {"16-bit", with(3, [](fx::PsdFile& f) { f.depth = 16; }), "ImageLoaderPSD::Scan:123"},
      {"bitmap", with(3, [](fx::PsdFile& f) { f.mode = 0; f.depth = 1; }), "ImageLoaderPSD::Scan:123"},
      {"bitmap 8-bit", with(3, [](fx::PsdFile& f) { f.mode = 0; }), "ImageLoaderPSD::Scan:124"},
      {"cmyk", with(3, [](fx::PsdFile& f) { f.mode = 4; }), "ImageLoaderPSD::Scan:125"},
      {"rgb with colour data", with(3, [](fx::PsdFile& f) { f.colourData = Bytes(768); }), "ImageLoaderPSD::Scan:136"},
      {"short palette", with(2, [](fx::PsdFile& f) { f.colourData.resize(767); }), "ImageLoaderPSD::Scan:137"},
      {"no palette", with(2, [](fx::PsdFile& f) { f.colourData.clear(); }), "ImageLoaderPSD::Scan:145"},
      {"zip", with(3, [](fx::PsdFile& f) { f.compression = 2; }), "ImageLoaderPSD::Scan:167"},
      {"resources skipped", with(3, [](fx::PsdFile& f) { f.resources = Bytes(4); }), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanError(c.file), c.message) << c.name;

  // Byte-level damage of a file with one layer.
  fx::PsdFile layered = File(1, {{1, 2}});
  layered.layerSection = true;
  layered.layers = {Layer({Channel(0, {1, 2})})};
  const Bytes good = fx::PsdWrite(layered);
  // 26 header bytes plus 4-byte colour and resource lengths give offset 34. The record starts
  // after the two section lengths and the 2-byte count (44), and the channel entry after the
  // 16-byte rectangle and channel count (62). The blend signature follows the single 6-byte entry
  // (68).
  const std::size_t section = 26 + 4 + 4;  // layer and mask length field
  const std::size_t record = section + 4 + 4 + 2;
  const std::size_t channelEntry = record + 16 + 2;
  const std::size_t signature = channelEntry + 6;
  const std::size_t channelData = signature + 4 + 4 + 4 + 4 + 4 + 4 + 4;  // name "L" padded to 4
  ASSERT_EQ(std::string(good.begin() + static_cast<long>(signature), good.begin() + static_cast<long>(signature + 4)), "8BIM");
  auto damaged = [&](std::size_t at, Bytes bytes) {
    Bytes file = good;
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(at));
    sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
    return ErrorOf<std::runtime_error>([&] { ImageLoaderPSD loader(in); });
  };
  // Each write damages one field: the blend signature, the channel compression (3), the section
  // length (past the end), the channel data length, the extra-data length 12 bytes after the
  // signature (top bit set), the layer count (0x7FFF) and the channel count (0xFFFF).
  EXPECT_EQ(damaged(signature, {'8', 'B', 'I', 'X'}), "ImageLoaderPSD::ScanLayerInfo:271");
  EXPECT_EQ(damaged(channelData, {0, 3}), "ImageLoaderPSD::ScanLayer:225");
  EXPECT_EQ(damaged(section, {0xFF, 0xFF, 0xFF, 0xF0}), "ImageLoaderPSD::Scan:152");
  EXPECT_EQ(damaged(channelEntry + 2, {0xFF, 0xFF, 0xFF, 0x00}), "ImageLoaderPSD::ScanLayer:230");
  EXPECT_EQ(damaged(signature + 12, {0x80, 0, 0, 0}), "ImageLoaderPSD::ScanLayerInfo:280");
  EXPECT_EQ(damaged(record - 2, {0x7F, 0xFF}), "ImageLoaderPSD::ScanLayer:210");
  EXPECT_EQ(damaged(channelEntry - 2, {0xFF, 0xFF}), "ImageLoaderPSD::ScanLayer:210");
}
