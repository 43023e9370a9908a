// Rows of the blend benchmark for BlendBlt and BlendFill, each measured side
// by side with pixman's nearest operator in the same run: every iteration
// times one batch of ours, then one batch of pixman's, on the same size.
// Counters: ours and pixman in megapixels per second, and ratio = ours / pixman.
//
// Pixman gets its native formats (a8r8g8b8 for four-byte pixels, r8g8b8 for
// three-byte ones); its sources are premultiplied before timing. The source
// picture is a third opaque, a third an alpha ramp and a third transparent,
// like a sprite with soft edges.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdio>

#include "SideBySide.h"
#include "graphic/Image.h"
#include "graphic/blend/Blend.h"
#include "graphic/blend/BlendMode.h"

namespace {

using blendbench::PixmanPicture;
using blendbench::SideBySide;
using sdk::graphic::BlendMode;
using sdk::graphic::Image;

std::uint8_t Alpha(int x, int w) {
  if (x < w / 3) return 255;
  if (x < 2 * w / 3) return static_cast<std::uint8_t>((x - w / 3) * 255 / (w / 3 + 1));
  return 0;
}

// Colour channels vary with position; alpha by Alpha() for depth 4.
Image Picture(int depth, int w, int h, std::uint32_t seed) {
  Image im(depth, w, h);
  std::uint8_t* p = im.Data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < depth; ++c) {
        seed = seed * 1664525u + 1013904223u;
        *p++ = depth == 4 && c == 0 ? Alpha(x, w) : static_cast<std::uint8_t>(seed >> 24);
      }
  return im;
}

struct BlitRow {
  const char* name;
  int dstDepth;
  int srcDepth;
  std::uint8_t mode;
  pixman_op_t op;
};

void RunBlit(benchmark::State& state, const BlitRow& row, int w, int h) {
  const Image src = Picture(row.srcDepth, w, h, 1);
  Image dst = Picture(row.dstDepth, w, h, 2);
  // Keep the destination opaque so repeated blends stay in a steady state.
  if (row.dstDepth == 4)
    for (int i = 0; i < w * h; ++i) dst.Data()[4 * i] = 255;
  PixmanPicture psrc(src, true), pdst(dst, false);
  SideBySide(
      state, static_cast<long>(w) * h,
      [&] {
        sdk::graphic::BlendBlt(dst, src, 0, 0, w, h, 0, 0, row.mode, 255);
        benchmark::DoNotOptimize(dst.Data());
      },
      [&] {
        pixman_image_composite32(row.op, psrc.image, nullptr, pdst.image, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::DoNotOptimize(pdst.bits.data());
      });
}

void RunFill(benchmark::State& state, int depth, int w, int h) {
  Image dst = Picture(depth, w, h, 3);
  PixmanPicture pdst(dst, false);
  const pixman_color_t colour{0x1212, 0x3434, 0x5656, 0xFFFF};
  const pixman_rectangle16_t rect{0, 0, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)};
  SideBySide(
      state, static_cast<long>(w) * h,
      [&] {
        sdk::graphic::BlendFill(dst, 0x123456, 0, 0, w, h, BlendMode::Normal, 255);
        benchmark::DoNotOptimize(dst.Data());
      },
      [&] {
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, pdst.image, &colour, 1, &rect);
        benchmark::DoNotOptimize(pdst.bits.data());
      });
}

const BlitRow kRows[] = {
    {"Normal_ABGR_onto_BGR_vs_OVER", 3, 4, BlendMode::Normal, PIXMAN_OP_OVER},
    {"Normal_ABGR_onto_ABGR_vs_OVER", 4, 4, BlendMode::Normal, PIXMAN_OP_OVER},
    {"Add_ABGR_onto_ABGR_vs_ADD", 4, 4, BlendMode::Add, PIXMAN_OP_ADD},
    {"Copy_ABGR_onto_ABGR_vs_SRC", 4, 4, BlendMode::Copy, PIXMAN_OP_SRC},
    {"Copy_BGR_onto_BGR_vs_SRC", 3, 3, BlendMode::Copy, PIXMAN_OP_SRC},
    {"Multiply_ABGR_onto_ABGR_vs_MULTIPLY", 4, 4, BlendMode::Multiply, PIXMAN_OP_MULTIPLY},
    {"Screen_ABGR_onto_ABGR_vs_SCREEN", 4, 4, BlendMode::Screen, PIXMAN_OP_SCREEN},
    {"Darken_ABGR_onto_ABGR_vs_DARKEN", 4, 4, BlendMode::Darken, PIXMAN_OP_DARKEN},
    {"Lighten_ABGR_onto_ABGR_vs_LIGHTEN", 4, 4, BlendMode::Lighten, PIXMAN_OP_LIGHTEN},
    {"Difference_ABGR_onto_ABGR_vs_DIFFERENCE", 4, 4, BlendMode::Difference, PIXMAN_OP_DIFFERENCE},
    {"Exclusion_ABGR_onto_ABGR_vs_EXCLUSION", 4, 4, BlendMode::Exclusion, PIXMAN_OP_EXCLUSION},
    {"HardLight_ABGR_onto_ABGR_vs_HARD_LIGHT", 4, 4, BlendMode::HardLight, PIXMAN_OP_HARD_LIGHT},
    {"ColorDodge_ABGR_onto_ABGR_vs_COLOR_DODGE", 4, 4, BlendMode::ColorDodge, PIXMAN_OP_COLOR_DODGE},
    {"ColorBurn_ABGR_onto_ABGR_vs_COLOR_BURN", 4, 4, BlendMode::ColorBurn, PIXMAN_OP_COLOR_BURN},
    {"SoftLight_ABGR_onto_ABGR_vs_SOFT_LIGHT", 4, 4, BlendMode::SoftLight, PIXMAN_OP_SOFT_LIGHT},
    // No pixman operator divides; measured beside pixman's COLOR_DODGE, its nearest.
    {"Divide_ABGR_onto_ABGR_vs_COLOR_DODGE", 4, 4, BlendMode::Divide, PIXMAN_OP_COLOR_DODGE},
};

const int kSizes[][2] = {{800, 600}, {24, 24}};

const bool kRegistered = [] {
  char name[160];
  for (const auto& size : kSizes) {
    const int w = size[0], h = size[1];
    for (const BlitRow& row : kRows) {
      std::snprintf(name, sizeof name, "BlendBlt/%s/%dx%d", row.name, w, h);
      benchmark::RegisterBenchmark(name, [&row, w, h](benchmark::State& s) { RunBlit(s, row, w, h); })
          ->Unit(benchmark::kMicrosecond)
          ->UseManualTime();
    }
    for (int depth : {4, 3}) {
      std::snprintf(name, sizeof name, "BlendFill/Normal_%s_vs_solid_SRC/%dx%d", depth == 4 ? "ABGR" : "BGR", w, h);
      benchmark::RegisterBenchmark(name, [depth, w, h](benchmark::State& s) { RunFill(s, depth, w, h); })
          ->Unit(benchmark::kMicrosecond)
          ->UseManualTime();
    }
  }
  return true;
}();

}  // namespace
