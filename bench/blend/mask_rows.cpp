// Rows of the blend benchmark for the masked paint and the cross-fade, each
// beside pixman doing the same work: OVER with a solid source through an a8
// mask (mask paint), and OVER of an image through a solid mask (cross-fade).
// Args: width, height, and for the mask paint the mask content (0 text-like
// runs of empty, full and edge coverage; 1 every coverage value in turn).

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphic/Image.h"
#include "graphic/blend/BlendMode.h"
#include "graphic/blend/MaskFill.h"
#include "graphic/blend/Transition.h"

namespace {

using sdk::graphic::Image;

constexpr std::uint32_t kPaint = 0x00E0C0A0;  // R E0, G C0, B A0

// Mask bytes of w x h pixels, rows packed.
std::vector<std::uint8_t> MaskBytes(int w, int h, int kind) {
  std::vector<std::uint8_t> m(static_cast<std::size_t>(w) * h);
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
      m[static_cast<std::size_t>(y) * w + x] = v;
    }
  }
  return m;
}

Image Noise(int depth, int w, int h, std::uint32_t seed) {
  Image im(depth, w, h);
  for (int i = 0; i < im.Size(); ++i) im.Data()[i] = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  return im;
}

void MaskPaint(benchmark::State& state, int depth) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const auto bytes = MaskBytes(w, h, static_cast<int>(state.range(2)));
  Image mask(1, w, h);
  std::memcpy(mask.Data(), bytes.data(), bytes.size());
  Image dst = Noise(depth, w, h, 7);
  for (auto _ : state) {
    sdk::graphic::BlendMaskFill(dst, mask, kPaint, 0, 0, w, h, 0, 0, sdk::graphic::BlendMode::Normal, 255);
    benchmark::DoNotOptimize(dst.Data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}

void PixmanOverSolidA8(benchmark::State& state, pixman_format_code_t format, int bytesPerPixel) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  auto maskBytes = MaskBytes(w, h, static_cast<int>(state.range(2)));
  const int dstStride = (w * bytesPerPixel + 3) & ~3, maskStride = (w + 3) & ~3;
  std::vector<std::uint32_t> dstBits(static_cast<std::size_t>(dstStride / 4) * h);
  std::vector<std::uint32_t> maskBits(static_cast<std::size_t>(maskStride / 4) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(reinterpret_cast<std::uint8_t*>(maskBits.data()) + y * maskStride, &maskBytes[std::size_t(y) * w], w);
  std::uint32_t seed = 7;
  for (auto& v : dstBits) v = seed = seed * 1664525u + 1013904223u;
  const pixman_color_t colour{0xE0E0, 0xC0C0, 0xA0A0, 0xFFFF};
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
  pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, w, h, maskBits.data(), maskStride);
  pixman_image_t* dst = pixman_image_create_bits(format, w, h, dstBits.data(), dstStride);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, dst, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::DoNotOptimize(dstBits.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(dst);
  pixman_image_unref(mask);
  pixman_image_unref(solid);
  state.SetItemsProcessed(state.iterations() * w * h);
}

void CrossFade(benchmark::State& state, int depth) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const Image from = Noise(depth, w, h, 1), to = Noise(depth, w, h, 2);
  Image dst(depth, w, h);
  for (auto _ : state) {
    sdk::graphic::CrossFade(dst, from, to, 128);
    benchmark::DoNotOptimize(dst.Data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}

void PixmanOverSolidMask(benchmark::State& state, pixman_format_code_t format, int bytesPerPixel) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int stride = (w * bytesPerPixel + 3) & ~3;
  std::vector<std::uint32_t> srcBits(static_cast<std::size_t>(stride / 4) * h), dstBits(srcBits.size());
  std::uint32_t seed = 1;
  for (auto& v : srcBits) v = (seed = seed * 1664525u + 1013904223u) | 0xFF000000u;  // opaque
  for (auto& v : dstBits) v = seed = seed * 1664525u + 1013904223u;
  const pixman_color_t level{0, 0, 0, 0x8080};  // 128 / 255
  pixman_image_t* mask = pixman_image_create_solid_fill(&level);
  pixman_image_t* src = pixman_image_create_bits(format, w, h, srcBits.data(), stride);
  pixman_image_t* dst = pixman_image_create_bits(format, w, h, dstBits.data(), stride);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::DoNotOptimize(dstBits.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(dst);
  pixman_image_unref(src);
  pixman_image_unref(mask);
  state.SetItemsProcessed(state.iterations() * w * h);
}

void PaintArgs(benchmark::internal::Benchmark* b) {
  for (int kind : {0, 1}) {
    b->Args({800, 600, kind});
    b->Args({32, 32, kind});
  }
}
void FadeArgs(benchmark::internal::Benchmark* b) { b->Args({800, 600}); }

BENCHMARK_CAPTURE(MaskPaint, Bgr, 3)->Apply(PaintArgs);
BENCHMARK_CAPTURE(PixmanOverSolidA8, r8g8b8, PIXMAN_r8g8b8, 3)->Apply(PaintArgs);
BENCHMARK_CAPTURE(MaskPaint, Abgr, 4)->Apply(PaintArgs);
BENCHMARK_CAPTURE(PixmanOverSolidA8, a8r8g8b8, PIXMAN_a8r8g8b8, 4)->Apply(PaintArgs);
BENCHMARK_CAPTURE(CrossFade, Bgr, 3)->Apply(FadeArgs);
BENCHMARK_CAPTURE(PixmanOverSolidMask, r8g8b8, PIXMAN_r8g8b8, 3)->Apply(FadeArgs);
BENCHMARK_CAPTURE(CrossFade, Abgr, 4)->Apply(FadeArgs);
BENCHMARK_CAPTURE(PixmanOverSolidMask, a8r8g8b8, PIXMAN_a8r8g8b8, 4)->Apply(FadeArgs);

}  // namespace
