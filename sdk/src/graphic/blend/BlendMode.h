#pragma once
// Blend modes and weighting variants shared by every compositing kernel
// (blit, fill, mask paint).

#include <cstdint>

namespace sdk::graphic {

namespace blend_mode {
// One byte. Values 0..16 are modes; every other value (17..255) draws nothing.
// Written qualified (BlendMode::Normal); the enumerators do not leak into
// sdk::graphic, and a mode converts to and from its byte freely.
enum BlendMode : std::uint8_t {
  Copy = 0,
  Normal = 1,
  Add = 2,
  Subtract = 3,
  Multiply = 4,
  Divide = 5,
  Screen = 6,
  SoftLight = 7,
  ColorDodge = 8,
  ColorBurn = 9,
  Darken = 10,
  Lighten = 11,
  Difference = 12,
  Exclusion = 13,
  HardLight = 14,
  SoftLightMix = 15,
  AddSigned = 16,
};
}  // namespace blend_mode
using blend_mode::BlendMode;

// Number of valid modes (0..BlendModeCount-1).
inline constexpr int BlendModeCount = 17;

// Weighting variant of a kernel: a compile-time choice, never stored.
//   Opaque          sources without alpha and fills: f(d, s); alpha := 255
//   Translucent     sources without alpha and fills: w = opacity's low byte
//   Raw             sources with alpha, mode Copy: f(d, s); alpha := source alpha
//   Alpha           sources with alpha: w = source alpha
//   AlphaOpacity    sources with alpha: w = Div255(source alpha * opacity)
//   Coverage        mask paint: w = mask grey
//   CoverageOpacity mask paint: w = Div255(mask grey * opacity)
// Weighted variants write alpha := A + Div255((255 - A) * w).
enum class BlendWeight : int {
  Opaque,
  Translucent,
  Raw,
  Alpha,
  AlphaOpacity,
  Coverage,
  CoverageOpacity,
};

}  // namespace sdk::graphic
