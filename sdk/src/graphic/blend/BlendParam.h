#pragma once
// Parameter blocks that a compositing entry fills after clipping and hands,
// unchanged, down its selection steps to one kernel.

#include <cstdint>

namespace sdk::graphic {

// One composite of a source rectangle onto a destination rectangle.
struct blt_param_t {
  std::uint8_t* dst;        // destination pixel at the clipped top-left corner
  const std::uint8_t* src;  // source pixel at the clipped top-left corner
  std::int32_t dstDepth;    // bytes per destination pixel, 1..4
  std::int32_t srcDepth;    // bytes per source pixel, 1..4
  std::int32_t dstStride;   // bytes from one destination row to the next
  std::int32_t srcStride;   // bytes from one source row to the next
  std::int32_t width;       // pixels per row, >= 1
  std::int32_t height;      // rows, >= 1
  std::uint8_t mode;        // BlendMode byte as the caller gave it
  std::int32_t opacity;     // < 1 draws nothing, >= 255 full strength
};

// One colour fill of a destination rectangle.
struct fill_param_t {
  std::uint32_t color;     // packed colour (PackColor): bytes grey, B, G, R
  std::uint8_t* dst;       // pixel at the clipped top-left corner
  std::int32_t depth;      // bytes per pixel, 1..4
  std::int32_t stride;     // bytes from one row to the next
  std::int32_t width;      // pixels per row, >= 1
  std::int32_t height;     // rows, >= 1
  std::uint8_t mode;       // BlendMode byte as the caller gave it
  std::int32_t opacity;    // < 1 draws nothing, >= 255 full strength
};

}  // namespace sdk::graphic
