// The sound channels at work: two looping streams and three effects for one
// second of audio (the streams' refills, the effects' loads, mixing into
// 44.1 kHz stereo in device-sized chunks), beside a plain ov_read decode of
// the same files in the same run. Times are the benchmark thread's processor
// time, so that other load on the machine does not count. Counters: ratio =
// ours / plain decode, core_pct = our share of one core for one second of
// audio. Also the time Close takes on a playing stream and the memory one
// streaming channel holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "OggWriter.h"
#include "directx/DSound.h"
#include "directx/SoundMixer.h"
#include "sound/SoundDataImpl.h"
#include "stream/StreamBuffer.h"

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kChunk = 1024;  // frames per device callback

double Seconds(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double Now() { return Seconds(CLOCK_MONOTONIC); }
double Busy() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }

// Music-like material: a few partials with a slow swell, stereo.
std::vector<unsigned char> Sound(double seconds, double hz, const ogg::tags_t& tags = {}) {
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<float> pcm(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double v = 0.3 * std::sin(6.2831853 * hz * t) + 0.1 * std::sin(6.2831853 * 2.01 * hz * t) +
                     0.05 * std::sin(6.2831853 * 3.7 * hz * t * (1 + 0.1 * std::sin(t)));
    pcm[2 * i] = static_cast<float>(v * (0.7 + 0.3 * std::sin(0.5 * t)));
    pcm[2 * i + 1] = static_cast<float>(v * (0.7 + 0.3 * std::cos(0.5 * t)));
  }
  return ogg::EncodeVorbis(pcm, 2, kRate, tags);
}

struct files_t {
  std::vector<unsigned char> streams[2];
  std::vector<unsigned char> effects[3];
};

const files_t& Files() {
  static const files_t files = [] {
    files_t f;
    f.streams[0] = Sound(20.0, 220.0, {{"start", "88200"}, {"end", "793800"}});
    f.streams[1] = Sound(8.0, 97.0);
    for (int i = 0; i < 3; ++i) f.effects[i] = Sound(1.0, 440.0 + 110 * i);
    return f;
  }();
  return files;
}

void Load(cSoundData& sound, const std::vector<unsigned char>& file) {
  sdk::stream::buffer_io io;
  io.bytes = file;
  sound.Load(io);
}

// The plain decode: libvorbisfile over the bytes in memory.
class PlainDecoder {
public:
  explicit PlainDecoder(const std::vector<unsigned char>& file) : file_(&file) {
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* out, std::size_t size, std::size_t count, void* self) -> std::size_t {
      auto* d = static_cast<PlainDecoder*>(self);
      const std::size_t n = std::min(size * count, d->file_->size() - d->pos_);
      std::memcpy(out, d->file_->data() + d->pos_, n);
      d->pos_ += n;
      return size ? n / size : 0;
    };
    callbacks.seek_func = [](void* self, ogg_int64_t offset, int whence) -> int {
      auto* d = static_cast<PlainDecoder*>(self);
      const long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long long>(d->pos_)
                                                                         : static_cast<long long>(d->file_->size());
      d->pos_ = static_cast<std::size_t>(base + offset);
      return 0;
    };
    callbacks.tell_func = [](void* self) -> long { return static_cast<long>(static_cast<PlainDecoder*>(self)->pos_); };
    if (ov_open_callbacks(this, &vf_, nullptr, 0, callbacks) != 0) std::abort();
  }
  ~PlainDecoder() { ov_clear(&vf_); }
  PlainDecoder(const PlainDecoder&) = delete;
  PlainDecoder& operator=(const PlainDecoder&) = delete;

  // Decodes `bytes` bytes, starting over at the end of the data.
  void Decode(char* out, std::size_t bytes) {
    int section = 0;
    for (std::size_t done = 0; done < bytes;) {
      const long n = ov_read(&vf_, out + done, static_cast<int>(std::min<std::size_t>(bytes - done, 1 << 16)), 0, 2, 1, &section);
      if (n <= 0) {
        ov_pcm_seek(&vf_, 0);
        continue;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  std::size_t Bytes() { return static_cast<std::size_t>(ov_pcm_total(&vf_, -1)) * 4; }

private:
  const std::vector<unsigned char>* file_;
  std::size_t pos_ = 0;
  OggVorbis_File vf_;
};

stream_play& Stream(cSoundData& sound) { return static_cast<stream_play&>(sound.Impl()); }

void BM_TwoStreamsThreeEffectsOneSecond(benchmark::State& state) {
  sdk::directx::SoundMixer* mixer = sdk::directx::DSound::GetDevice();
  if (!mixer) {
    state.SkipWithError("no audio device");
    return;
  }
  const files_t& files = Files();
  cSoundData streams[2], effects[3];
  for (int i = 0; i < 2; ++i) {
    streams[i].MakeStream();
    Stream(streams[i]).SetWakePeriod(4000);  // the benchmark refills as the worker would
    Load(streams[i], files.streams[i]);
    streams[i].Play(true);
  }
  std::vector<std::int16_t> out(2 * kChunk);
  auto ours = [&] {
    for (int i = 0; i < 3; ++i) {
      Load(effects[i], files.effects[i]);
      effects[i].Play(false);
    }
    for (std::size_t done = 0, n = 0; done < kRate; done += kChunk, ++n) {
      mixer->Mix(out.data(), std::min<std::size_t>(kChunk, kRate - done));
      if (n % 10 == 9) {  // about every 250 ms
        Stream(streams[0]).Service();
        Stream(streams[1]).Service();
      }
    }
    benchmark::DoNotOptimize(out.data());
  };

  PlainDecoder plainStreams[2] = {PlainDecoder(files.streams[0]), PlainDecoder(files.streams[1])};
  std::vector<char> pcm(4 * kRate);
  auto plain = [&] {
    for (const auto& effect : files.effects) {
      PlainDecoder decoder(effect);
      decoder.Decode(pcm.data(), decoder.Bytes());
    }
    for (auto& s : plainStreams) s.Decode(pcm.data(), 4 * kRate);
    benchmark::DoNotOptimize(pcm.data());
  };

  ours();
  plain();
  const double start = Busy();
  for (auto _ : state) ours();
  const double oursSeconds = (Busy() - start) / static_cast<double>(state.iterations());
  const double t0 = Busy();
  long plainRuns = 0;
  while (plainRuns < 3 || Busy() - t0 < 0.5) {
    plain();
    ++plainRuns;
  }
  const double plainSeconds = (Busy() - t0) / static_cast<double>(plainRuns);
  for (auto& s : streams) s.Close();
  for (auto& e : effects) e.Close();
  state.counters["ours_ms"] = oursSeconds * 1e3;
  state.counters["plain_ms"] = plainSeconds * 1e3;
  state.counters["ratio"] = oursSeconds / plainSeconds;
  state.counters["core_pct"] = 100.0 * oursSeconds;  // each iteration is one second of audio
}

// Close of a playing stream: the worker is woken by its quit message and joined.
void BM_CloseOfAPlayingStream(benchmark::State& state) {
  const files_t& files = Files();
  cSoundData sound;
  sound.MakeStream();
  for (auto _ : state) {
    Load(sound, files.streams[0]);
    sound.Play(true);
    const double t = Now();
    sound.Close();
    state.SetIterationTime(Now() - t);
  }
}

// Heap held by one loaded, playing streaming channel: the 1 MiB buffer and
// the decoder (channel_MiB), and with the copy of the compressed file it
// plays from (with_file_MiB), which grows with the length of the sound.
void BM_StreamChannelMemory(benchmark::State& state) {
  const files_t& files = Files();
  double mib = 0;
  for (auto _ : state) {
    const struct mallinfo2 start = mallinfo2();
    {
      cSoundData sound;
      sound.MakeStream();
      Load(sound, files.streams[0]);
      sound.Play(true);
      const struct mallinfo2 now = mallinfo2();
      mib = static_cast<double>((now.uordblks + now.hblkhd) - (start.uordblks + start.hblkhd)) / (1 << 20);
      sound.Close();
    }
  }
  state.counters["with_file_MiB"] = mib;
  state.counters["channel_MiB"] = mib - static_cast<double>(files.streams[0].size()) / (1 << 20);
}

BENCHMARK(BM_TwoStreamsThreeEffectsOneSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseOfAPlayingStream)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StreamChannelMemory)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // a device whose mixer the benchmark pulls
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
