#pragma once
// Body shared by the image decoder fuzz targets: the input, given the
// format's signature when it lacks it, goes through sdk::graphic::Load and
// every layer of its loader. A decoded image of up to 1 MiB must survive a
// PNG round trip.
// Bad input may only raise std::runtime_error (the system's own errors
// included), and the one documented std::logic_error of an MNG layer that has
// no image; anything else, any other std::logic_error above all, escapes and
// fails the run.

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "graphic/ImageCodec.h"
#include "stream/StreamBuffer.h"
#include "stream/StreamMemory.h"

namespace graphic_fuzz {

inline void CheckRoundTrip(const sdk::graphic::Image& image, const sdk::graphic::ImageInfo& info) {
  sdk::stream::buffer_io png;
  sdk::graphic::Save(image, info, png);
  png.SetPos(0);
  sdk::graphic::Image back;
  sdk::graphic::ImageInfo backInfo;
  sdk::graphic::Load(back, backInfo, png);
  if (back.Depth() != image.Depth() || back.Width() != image.Width() || back.Height() != image.Height() ||
      std::memcmp(back.Data(), image.Data(), static_cast<std::size_t>(image.Size())) != 0)
    std::abort();
}

inline int Run(const unsigned char* signature, std::size_t signatureSize, const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> bytes;
  if (size < signatureSize || std::memcmp(data, signature, signatureSize) != 0)
    bytes.assign(signature, signature + signatureSize);
  bytes.insert(bytes.end(), data, data + size);
  if (bytes.size() > INT_MAX) return 0;
  sdk::stream::memory_in in(bytes.data(), static_cast<int>(bytes.size()));

  try {
    sdk::graphic::Image image;
    sdk::graphic::ImageInfo info;
    sdk::graphic::Load(image, info, in);
    if (image.IsValid() && image.Size() <= (1 << 20)) CheckRoundTrip(image, info);
  } catch (const std::runtime_error&) {
  }

  try {
    std::unique_ptr<sdk::graphic::ImageLoader> loader(sdk::graphic::CreateImageLoader(in));
    if (!loader) return 0;
    const int count = loader->LayerCount();
    for (int i = 0; i < count && i < 64; ++i) {
      try {
        sdk::graphic::Image image;
        sdk::graphic::ImageInfo info;
        loader->LayerInfo(i, info);
        loader->LayerLoad(i, image);
      } catch (const std::runtime_error&) {
      } catch (const std::logic_error& e) {
        if (std::strcmp(e.what(), "ImageLoaderMNG::LoadImage:239") != 0) throw;
      }
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}

}  // namespace graphic_fuzz
