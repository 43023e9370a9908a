#pragma once
// Big-endian field readers for the PNG, MNG and PSD decoders. Each reads
// through the stream's Read, so a short stream throws the stream's error.

#include <cstdint>
#include <vector>

#include "stream/Stream.h"

namespace sdk::graphic::be {

inline std::uint8_t ReadU8(sdk::stream::stream_in& stream) {
  std::uint8_t v = 0;
  stream.Read(&v, 1);
  return v;
}

inline std::uint16_t ReadU16(sdk::stream::stream_in& stream) {
  std::uint16_t v = 0;
  stream.Read(&v, 2);
  return sdk::stream::Swap16(v);
}

inline std::uint32_t ReadU32(sdk::stream::stream_in& stream) {
  std::uint32_t v = 0;
  stream.Read(&v, 4);
  return sdk::stream::Swap32(v);
}

inline std::int16_t ReadI16(sdk::stream::stream_in& stream) { return static_cast<std::int16_t>(ReadU16(stream)); }
inline std::int32_t ReadI32(sdk::stream::stream_in& stream) { return static_cast<std::int32_t>(ReadU32(stream)); }

// Reads count 16-bit values (count <= 0 reads none) in bounded chunks, so
// the table grows only as far as the stream really holds it.
inline void ReadU16Table(sdk::stream::stream_in& stream, int count, std::vector<std::uint16_t>& values) {
  values.clear();
  unsigned char chunk[4096];
  long long left = count > 0 ? 2LL * count : 0;
  while (left > 0) {
    const unsigned n = static_cast<unsigned>(left < static_cast<long long>(sizeof chunk) ? left : sizeof chunk);
    stream.Read(chunk, n);
    for (unsigned i = 0; i < n; i += 2) values.push_back(static_cast<std::uint16_t>(chunk[i] << 8 | chunk[i + 1]));
    left -= n;
  }
}

}  // namespace sdk::graphic::be
