#pragma once
// Shared by the blend benchmark rows: timing ours and pixman side by side in
// one run, and pixman pictures copied from our images.

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <time.h>

#include <cstdint>
#include <vector>

#include "graphic/Image.h"

namespace blendbench {

inline double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Pixman image over its own copy of an Image: a8 for depth 1, r8g8b8 for
// depth 3, a8r8g8b8 (premultiplied on request) for depth 4.
struct PixmanPicture {
  std::vector<std::uint32_t> bits;
  pixman_image_t* image = nullptr;
  PixmanPicture(const sdk::graphic::Image& from, bool premultiply) {
    const int w = from.Width(), h = from.Height(), depth = from.Depth();
    const int stride = (w * depth + 3) & ~3;
    bits.assign(static_cast<std::size_t>(stride / 4) * h, 0);
    auto* out = reinterpret_cast<std::uint8_t*>(bits.data());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* s = from.Data() + y * from.Stride() + x * depth;
        std::uint8_t* d = out + y * stride + x * depth;
        if (depth == 1) {
          d[0] = s[0];
        } else if (depth == 3) {
          d[0] = s[0], d[1] = s[1], d[2] = s[2];
        } else {  // ours A,B,G,R -> little-endian a8r8g8b8 bytes B,G,R,A
          const int a = s[0];
          auto pm = [&](int v) { return static_cast<std::uint8_t>(premultiply ? (v * a + 127) / 255 : v); };
          d[0] = pm(s[1]), d[1] = pm(s[2]), d[2] = pm(s[3]), d[3] = static_cast<std::uint8_t>(a);
        }
      }
    const pixman_format_code_t format = depth == 1 ? PIXMAN_a8 : depth == 3 ? PIXMAN_r8g8b8 : PIXMAN_a8r8g8b8;
    image = pixman_image_create_bits(format, w, h, bits.data(), stride);
  }
  ~PixmanPicture() { pixman_image_unref(image); }
  PixmanPicture(const PixmanPicture&) = delete;
  PixmanPicture& operator=(const PixmanPicture&) = delete;
};

// Times ours and pixman on the same work in alternating batches, one of each
// per benchmark iteration (which runs first alternates too), so that both
// meet the same machine state. The benchmark's time is ours (register the
// row with UseManualTime). Counters: ours and pixman in megapixels per
// second, and ratio = ours / pixman.
template <class Ours, class Theirs>
void SideBySide(benchmark::State& state, long pixels, Ours ours, Theirs theirs) {
  const int batch = pixels >= 100000 ? 1 : static_cast<int>(100000 / pixels);
  theirs();  // warm caches and pixman's fast-path lookup
  ours();
  const auto timed = [batch](auto& work) {
    const double start = Now();
    for (int i = 0; i < batch; ++i) work();
    return Now() - start;
  };
  double oursSeconds = 0, theirSeconds = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    double mine = 0;
    if (oursFirst) {
      mine = timed(ours);
      theirSeconds += timed(theirs);
    } else {
      theirSeconds += timed(theirs);
      mine = timed(ours);
    }
    oursFirst = !oursFirst;
    oursSeconds += mine;
    state.SetIterationTime(mine);
  }
  const double megapixels = static_cast<double>(pixels) * batch * static_cast<double>(state.iterations()) / 1e6;
  state.SetItemsProcessed(state.iterations() * batch * pixels);
  state.counters["ours_MPix/s"] = megapixels / oursSeconds;
  state.counters["pixman_MPix/s"] = megapixels / theirSeconds;
  state.counters["ratio"] = theirSeconds / oursSeconds;
}

}  // namespace blendbench
