#pragma once
// Helpers shared by the graphic tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "GraphicFixtures.h"
#include "graphic/Image.h"
#include "graphic/ImageLoader.h"
#include "stream/StreamMemory.h"

namespace graphic_test {

using fixtures::graphic::Bytes;

// Runs f and returns the message of the exception of type E it throws
// ("" when it throws nothing; other exception types fail the test).
template <class E>
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "";
}

// The pixel bytes of an image as a vector.
inline Bytes Pixels(const sdk::graphic::Image& image) {
  return Bytes(image.Data(), image.Data() + image.Size());
}

// Chunk types of a PNG file (signature skipped), in order.
inline std::vector<std::string> ChunkTypes(const Bytes& file, std::size_t start = 8) {
  std::vector<std::string> types;
  for (std::size_t p = start; p + 12 <= file.size();) {
    const std::uint32_t n = std::uint32_t(file[p]) << 24 | file[p + 1] << 16 | file[p + 2] << 8 | file[p + 3];
    types.emplace_back(reinterpret_cast<const char*>(&file[p + 4]), 4);
    p += 12 + n;
  }
  return types;
}

// Data of the first chunk of the given type ("" type match fails the test).
inline Bytes ChunkData(const Bytes& file, const std::string& type) {
  for (std::size_t p = 8; p + 12 <= file.size();) {
    const std::uint32_t n = std::uint32_t(file[p]) << 24 | file[p + 1] << 16 | file[p + 2] << 8 | file[p + 3];
    if (std::string(reinterpret_cast<const char*>(&file[p + 4]), 4) == type)
      return Bytes(file.begin() + static_cast<long>(p + 8), file.begin() + static_cast<long>(p + 8 + n));
    p += 12 + n;
  }
  ADD_FAILURE() << "no chunk " << type;
  return {};
}

// A file in memory, its stream and a loader of type L over it, kept together.
template <class L>
struct Loaded {
  explicit Loaded(Bytes bytes) : file(std::move(bytes)), in(file.data(), static_cast<int>(file.size())), loader(in) {}
  sdk::graphic::Image Composite() {
    sdk::graphic::Image image;
    sdk::graphic::ImageInfo info;
    loader.Load(image, info);
    return image;
  }
  sdk::graphic::Image Layer(int index) {
    sdk::graphic::Image image;
    loader.LayerLoad(index, image);
    return image;
  }
  sdk::graphic::ImageInfo Info(int index) {
    sdk::graphic::ImageInfo info;
    loader.LayerInfo(index, info);
    return info;
  }
  Bytes file;
  sdk::stream::memory_in in;
  L loader;
};

// Loads the whole image of a file through a loader of type L.
template <class L>
void LoadWith(const Bytes& file, sdk::graphic::Image& image, sdk::graphic::ImageInfo& info) {
  sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
  L(in).Load(image, info);
}

template <class L>
sdk::graphic::Image LoadWith(const Bytes& file) {
  sdk::graphic::Image image;
  sdk::graphic::ImageInfo info;
  LoadWith<L>(file, image, info);
  return image;
}

}  // namespace graphic_test
