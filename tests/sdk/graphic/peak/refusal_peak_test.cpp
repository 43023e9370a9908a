#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "CountingAllocator.h"
#include "GraphicFixtures.h"
#include "graphic/ImageCodec.h"
#include "graphic/ImageLoaderPSD.h"
#include "stream/StreamMemory.h"

namespace fx = fixtures::graphic;
using namespace sdk::graphic;

// Each file declares an image of 48 MB or more in a few hundred bytes: the
// loader refuses it with its error before it allocates the image, so the
// peak of the bytes held while it runs stays far below the image.
TEST(OversizedImages, AreRefusedBeforeTheImageIsMade) {
  constexpr std::size_t kLimit = 1 << 20;
  {
    // The counter sees image buffers: a 1024 x 512 BGR image is 1.5 MiB.
    const std::size_t before = peak::LiveBytes();
    const Image image(BGR, 1024, 512);
    ASSERT_GE(peak::LiveBytes() - before, 1536u * 1024);
  }
  for (const fx::OversizedFile& c : fx::OversizedFiles()) {
    ASSERT_LT(c.file.size(), 1024u) << c.name;
    sdk::stream::memory_in in(c.file.data(), static_cast<int>(c.file.size()));
    std::string error;
    const std::size_t before = peak::LiveBytes();
    peak::ResetPeak();
    try {
      std::unique_ptr<ImageLoader> loader(CreateImageLoader(in));
      ASSERT_TRUE(loader) << c.name;
      Image image;
      ImageInfo info;
      if (c.layer < 0) loader->Load(image, info);
      else loader->LayerLoad(c.layer, image);
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_LT(peak::PeakBytes() - before, kLimit) << c.name;
  }
}

// Composite channels past the transparency channel are never read: a header
// that declares 65535 of them costs no records (16 bytes each) for them.
TEST(OversizedImages, CompositeChannelCountCostsNoRecords) {
  fx::PsdFile f;
  f.width = 2;
  f.height = 1;
  f.composite = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
  fx::Bytes file = fx::PsdWrite(f);
  file[12] = file[13] = 0xFF;  // the channel count
  sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
  const std::size_t before = peak::LiveBytes();
  peak::ResetPeak();
  {
    ImageLoaderPSD loader(in);
    Image image;
    ImageInfo info;
    loader.Load(image, info);
    EXPECT_EQ(fx::Bytes(image.Data(), image.Data() + image.Size()), (fx::Bytes{7, 5, 3, 1, 8, 6, 4, 2}));
  }
  EXPECT_LT(peak::PeakBytes() - before, 64u << 10);
}

// A layer whose 600 channels, all with data lengths of 0, name one packed
// block of 2000 rows: it is refused before 600 row-length tables (2.4 MB)
// are read.
TEST(OversizedImages, AliasedChannelsAreRefusedBeforeTheirTablesAreRead) {
  constexpr int kChannels = 600, kRows = 2000;
  fx::PsdFile f;
  f.width = 1;
  f.height = 1;
  f.mode = 1;
  f.composite = {{9}};
  f.layerSection = true;
  fx::PsdLayer layer;
  layer.right = 1;
  layer.bottom = kRows;
  layer.channels.resize(kChannels);  // grey, raw, empty blocks
  layer.channels[0].packBits = true;
  layer.channels[0].packedRows.assign(kRows, fx::Bytes{0x00, 0x33});
  f.layers = {layer};
  fx::Bytes file = fx::PsdWrite(f);
  // The channel entries (id, then a 4-byte length) follow the header, the
  // empty colour and resource sections, the section lengths, the layer count,
  // the rectangle and the channel count.
  const std::size_t entries = 26 + 4 + 4 + 4 + 4 + 2 + 16 + 2;
  for (std::size_t i = 0; i < kChannels; ++i) std::fill_n(file.begin() + entries + 6 * i + 2, 4, 0);

  sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
  ImageLoaderPSD loader(in);
  Image image;
  std::string error;
  const std::size_t before = peak::LiveBytes();
  peak::ResetPeak();
  try {
    loader.LayerLoad(0, image);
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "ImageLoaderPSD::Decode:300");
  EXPECT_LT(peak::PeakBytes() - before, 64u << 10);
}
