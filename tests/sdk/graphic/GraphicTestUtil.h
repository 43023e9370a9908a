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

}  // namespace graphic_test
