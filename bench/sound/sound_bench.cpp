// Cost of the sound device's mixer: eight playing buffers mixed into one
// second of 44.1 kHz stereo output, in the device callback's chunk size.
// "core_pct" is the share of one core that mixing takes in real time.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "directx/SoundMixer.h"

namespace {

using sdk::directx::SoundMixer;

struct VoiceSpec {
  std::uint16_t channels;
  std::uint16_t rate;
  std::int32_t attenuation;  // hundredths of a decibel
};

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void AddVoice(SoundMixer& mixer, const VoiceSpec& spec, int index) {
  sdk::directx::WaveFormat format;
  sdk::directx::MakeWaveFormat(format, spec.channels, 16, spec.rate);
  // Two seconds of a tone, looping.
  const std::uint32_t frames = 2u * spec.rate;
  auto voice = sdk::directx::MakeSoundVoice(format, frames * format.blockAlign,
                                            mixer.OutputRate());
  auto* samples = reinterpret_cast<std::int16_t*>(voice->data.data());
  for (std::uint32_t i = 0; i < frames * spec.channels; ++i) {
    samples[i] = std::int16_t(12000 * std::sin(0.01 * (index + 1) * i));
  }
  voice->attenuation = spec.attenuation;
  voice->gain = SoundMixer::GainFromAttenuation(spec.attenuation);
  voice->loop = true;
  voice->playing = true;
  voice->SetBytePosition(index * 4096u % (frames * format.blockAlign));
  std::lock_guard<std::mutex> lock(mixer.Mutex());
  mixer.Add(voice);
}

void MixOneSecond(benchmark::State& state, const std::vector<VoiceSpec>& specs) {
  SoundMixer mixer;
  for (std::size_t i = 0; i < specs.size(); ++i) AddVoice(mixer, specs[i], int(i));
  constexpr std::size_t kChunk = 1024;  // frames per device callback
  std::vector<std::int16_t> out(2 * kChunk);
  const double start = Now();
  for (auto _ : state) {
    for (std::size_t done = 0; done < SoundMixer::kDefaultRate; done += kChunk) {
      const std::size_t n = std::min(kChunk, SoundMixer::kDefaultRate - done);
      mixer.Mix(out.data(), n);
      benchmark::DoNotOptimize(out.data());
    }
  }
  const double seconds = Now() - start;
  // Each iteration is one second of audio.
  state.counters["core_pct"] = 100.0 * seconds / double(state.iterations());
  state.counters["audio_s"] = benchmark::Counter(double(state.iterations()));
}

void BM_Mix8SameRate(benchmark::State& state) {
  MixOneSecond(state, std::vector<VoiceSpec>(8, VoiceSpec{2, 44100, 0}));
}

void BM_Mix8Resampled(benchmark::State& state) {
  MixOneSecond(state, {{1, 22050, 0},     {1, 22050, -300}, {2, 22050, -602}, {2, 11025, 0},
                       {2, 48000, -1000}, {1, 32000, 0},    {2, 44100, -200}, {1, 44100, 0}});
}

BENCHMARK(BM_Mix8SameRate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mix8Resampled)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
