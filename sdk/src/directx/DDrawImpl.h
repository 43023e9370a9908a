// The state behind DDraw, open to its tests.
#pragma once

#include <cstdint>
#include <vector>

#include "directx/DDraw.h"

namespace sdk::directx {

struct DDraw::impl {
  // One display mode.
  struct mode_t {
    std::int32_t bits = 0;  // bits per pixel
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const mode_t&) const = default;
  };

  gui::WindowHandle bound = nullptr;  // the window holding full screen
  std::int32_t width = 0;             // picture size of the last Bind
  std::int32_t height = 0;
  bool fullScreen = false;            // full screen taken by a Bind
  std::vector<mode_t> modes;          // usable modes, smallest first

  // The modes of the first display.
  impl();

  // The usable modes of those offered: bits >= 24, width >= 800 and
  // height >= 600, ordered by pixel count, then by bits, both ascending
  // (stable for equal keys).
  static std::vector<mode_t> SelectModes(const std::vector<mode_t>& offered);

  void Bind(gui::WindowHandle window);
  void Unbind();

  // The process-wide service.
  static impl& Instance();
};

}  // namespace sdk::directx
