// Time for a loader to refuse a small file whose declared image (48 MB and
// more) its data cannot fill; the goal is well under 50 ms each. Beside them,
// the full load of a small valid PSD of 64 x 64 pixels with one layer.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "GraphicFixtures.h"
#include "graphic/ImageCodec.h"
#include "stream/StreamMemory.h"

namespace {

namespace fx = fixtures::graphic;
using namespace sdk::graphic;

// Loads the main image (layer < 0) or one layer; true when it was refused.
bool Refused(const fx::Bytes& file, int layer) {
  sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
  try {
    std::unique_ptr<ImageLoader> loader(CreateImageLoader(in));
    Image image;
    ImageInfo info;
    if (layer < 0) loader->Load(image, info);
    else loader->LayerLoad(layer, image);
  } catch (const std::runtime_error&) {
    return true;
  }
  return false;
}

void BM_RefuseOversized(benchmark::State& state) {
  const fx::OversizedFile c = fx::OversizedFiles()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(c.name);
  for (auto _ : state)
    if (!Refused(c.file, c.layer)) state.SkipWithError("not refused");
}
BENCHMARK(BM_RefuseOversized)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_LoadValidPsd(benchmark::State& state) {
  fx::PsdFile f;
  f.width = f.height = 64;
  f.compression = 1;
  f.composite.assign(3, fx::Bytes(64 * 64, 90));
  f.layerSection = true;
  fx::PsdLayer layer;
  layer.bottom = layer.right = 64;
  for (int id : {0, 1, 2, -1}) layer.channels.push_back({id, fx::Bytes(64 * 64, 200), true, {}});
  f.layers = {layer};
  const fx::Bytes file = fx::PsdWrite(f);
  for (auto _ : state) {
    if (Refused(file, -1) || Refused(file, 0)) state.SkipWithError("refused");
  }
}
BENCHMARK(BM_LoadValidPsd)->Unit(benchmark::kMicrosecond);

}  // namespace
