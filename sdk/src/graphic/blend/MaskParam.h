#pragma once
// Parameter block of one masked paint, filled by BlendMaskFill after clipping
// and handed, unchanged, down the selection steps to the kernels.

#include <cstdint>

namespace sdk::graphic {

struct mask_param_t {
  std::uint32_t color;       // packed colour (PackColor): bytes grey, B, G, R
  std::uint8_t* dst;         // destination pixel at the clipped top-left corner
  const std::uint8_t* mask;  // mask pixel at the clipped top-left corner
  std::int32_t dstDepth;     // bytes per destination pixel, 1..4
  std::int32_t maskDepth;    // bytes per mask pixel, 1..4
  std::int32_t dstStride;    // bytes from one destination row to the next
  std::int32_t maskStride;   // bytes from one mask row to the next
  std::int32_t width;        // pixels per row, >= 1
  std::int32_t height;       // rows, >= 1
  std::uint8_t mode;         // BlendMode byte as the caller gave it
  std::int32_t opacity;      // < 1 draws nothing; see MaskFill.h
};

}  // namespace sdk::graphic
