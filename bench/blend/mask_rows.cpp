// Rows of the blend benchmark for the masked paint and the cross-fade, each
// measured side by side with pixman doing the same work in the same run: OVER
// with a solid source through an a8 mask (mask paint), and OVER of an opaque
// image through a solid mask (cross-fade). Counters as in blend_rows.cpp.
// Mask content: "strokes" (text-like runs of empty, full and edge coverage)
// or "ramp" (every coverage value in turn).

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <utility>

#include "SideBySide.h"
#include "graphic/Image.h"
#include "graphic/blend/BlendMode.h"
#include "graphic/blend/MaskFill.h"
#include "graphic/blend/Transition.h"

namespace {

using blendbench::PixmanPicture;
using blendbench::SideBySide;
using sdk::graphic::Image;

constexpr std::uint32_t kPaint = 0x00E0C0A0;  // R E0, G C0, B A0

// Mask of w x h pixels; kind 0 strokes, 1 ramp.
Image Mask(int w, int h, int kind) {
  Image m(1, w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t v;
      if (kind == 1) {
        v = static_cast<std::uint8_t>(x * 7 + y * 3);
      } else {
        // Strokes: 12 pixels per cell, 5 empty, an edge, 4 full, an edge,
        // and every fourth row empty.
        const int c = (x + y / 3) % 12;
        v = y % 4 == 3 || c < 5 ? 0 : c == 5 ? 96 : c == 10 ? 160 : c == 11 ? 40 : 255;
      }
      m.Data()[y * m.Stride() + x] = v;
    }
  }
  return m;
}

Image Noise(int depth, int w, int h, std::uint32_t seed) {
  Image im(depth, w, h);
  for (int i = 0; i < im.Size(); ++i) im.Data()[i] = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  return im;
}

void RunMaskPaint(benchmark::State& state, int depth, int w, int h, int kind) {
  const Image mask = Mask(w, h, kind);
  Image dst = Noise(depth, w, h, 7);
  PixmanPicture pmask(mask, false), pdst(dst, false);
  const pixman_color_t colour{0xE0E0, 0xC0C0, 0xA0A0, 0xFFFF};
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
  SideBySide(
      state, static_cast<long>(w) * h,
      [&] {
        sdk::graphic::BlendMaskFill(dst, mask, kPaint, 0, 0, w, h, 0, 0, sdk::graphic::BlendMode::Normal, 255);
        benchmark::DoNotOptimize(dst.Data());
      },
      [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, pmask.image, pdst.image, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::DoNotOptimize(pdst.bits.data());
      });
  pixman_image_unref(solid);
}

void RunCrossFade(benchmark::State& state, int depth, int w, int h) {
  const Image from = Noise(depth, w, h, 1);
  Image to = Noise(depth, w, h, 2), dst(depth, w, h);
  PixmanPicture pdst(Noise(depth, w, h, 3), false);
  if (depth == 4)
    for (int i = 0; i < w * h; ++i) to.Data()[4 * i] = 255;  // pixman's source is opaque
  PixmanPicture psrc(to, false);
  const pixman_color_t level{0, 0, 0, 0x8080};  // 128 / 255
  pixman_image_t* mask = pixman_image_create_solid_fill(&level);
  SideBySide(
      state, static_cast<long>(w) * h,
      [&] {
        sdk::graphic::CrossFade(dst, from, to, 128);
        benchmark::DoNotOptimize(dst.Data());
      },
      [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, psrc.image, mask, pdst.image, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::DoNotOptimize(pdst.bits.data());
      });
  pixman_image_unref(mask);
}

const bool kRegistered = [] {
  char name[160];
  for (int depth : {3, 4}) {
    const char* layout = depth == 4 ? "ABGR" : "BGR";
    for (int kind : {0, 1})
      for (const auto& size : {std::pair{800, 600}, std::pair{32, 32}}) {
        const int w = size.first, h = size.second;
        std::snprintf(name, sizeof name, "MaskPaint/Normal_onto_%s_vs_OVER_solid_a8/%dx%d/%s", layout, w, h,
                      kind == 0 ? "strokes" : "ramp");
        benchmark::RegisterBenchmark(name, [=](benchmark::State& s) { RunMaskPaint(s, depth, w, h, kind); })
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime();
      }
  }
  for (int depth : {3, 4}) {
    std::snprintf(name, sizeof name, "CrossFade/%s_vs_OVER_solid_mask/800x600", depth == 4 ? "ABGR" : "BGR");
    benchmark::RegisterBenchmark(name, [=](benchmark::State& s) { RunCrossFade(s, depth, 800, 600); })
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
  }
  return true;
}();

}  // namespace
