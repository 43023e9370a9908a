// Looping reads of short loops: one second of 44.1 kHz stereo read looping,
// in the streaming player's 64 KiB pieces, from sounds whose loop is one
// frame, the data's last frame, 300 frames, or the whole sound (for scale).
// "core_pct" is the share of one core (this thread's processor time) that
// one second of the loop takes; "seeks" the decoder's seeks per second.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "OggWriter.h"
#include "sound/SoundLoader.h"
#include "stream/StreamBuffer.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 3 * kRate;
constexpr std::uint32_t kPiece = 1u << 16;
constexpr std::uint32_t kSecondBytes = 4u * kRate;

double Busy() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<unsigned char> Sound(const ogg::tags_t& tags) {
  std::vector<float> pcm(2 * static_cast<std::size_t>(kFrames));
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<float>(0.3 * std::sin(0.031 * static_cast<double>(i)));
  return ogg::EncodeVorbis(pcm, 2, kRate, tags);
}

void LoopOneSecond(benchmark::State& state, const ogg::tags_t& tags) {
  const auto file = Sound(tags);
  cSoundLoader loader;
  sdk::stream::buffer_io io;
  io.bytes = file;
  loader.Open(io);
  std::vector<unsigned char> out(kPiece);
  // Past the part before the loop, so that each second is the loop alone.
  for (std::uint32_t done = 0; done < 4u * kFrames; done += kPiece) loader.Read(out.data(), kPiece, true);
  const std::uint64_t seeks = loader.GetSeekCount();
  const double start = Busy();
  for (auto _ : state) {
    for (std::uint32_t done = 0; done < kSecondBytes; done += kPiece) {
      if (!loader.Read(out.data(), std::min(kPiece, kSecondBytes - done), true)) state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  const double seconds = (Busy() - start) / static_cast<double>(state.iterations());
  state.counters["core_pct"] = 100.0 * seconds;  // each iteration is one second of audio
  state.counters["seeks"] =
      static_cast<double>(loader.GetSeekCount() - seeks) / static_cast<double>(state.iterations());
}

void BM_ShortLoopOneFrame(benchmark::State& state) { LoopOneSecond(state, {{"start", "60000"}, {"end", "60001"}}); }
void BM_ShortLoopLastFrame(benchmark::State& state) { LoopOneSecond(state, {{"start", std::to_string(kFrames - 1)}}); }
void BM_ShortLoop300Frames(benchmark::State& state) { LoopOneSecond(state, {{"start", "60000"}, {"end", "60300"}}); }
void BM_LongLoopWholeSound(benchmark::State& state) { LoopOneSecond(state, {}); }

BENCHMARK(BM_ShortLoopOneFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortLoopLastFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortLoop300Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLoopWholeSound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
