#pragma once
// Sound fixtures made at run time: tones encoded as Ogg Vorbis, and their
// reference decode by libvorbisfile straight through, apart from the code
// under test.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OggWriter.h"
#include "directx/DSound.h"
#include "directx/SoundMixer.h"
#include "stream/StreamBuffer.h"

namespace soundtest {

// `frames` frames of a chord whose pitch glides, so that no two stretches of
// it decode alike; the right channel is a fifth above the left.
inline std::vector<float> Tone(int frames, int channels, int rate = 44100) {
  std::vector<float> pcm(static_cast<std::size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    for (int c = 0; c < channels; ++c) {
      const double hz = (220.0 + 300.0 * t) * (c ? 1.5 : 1.0);
      pcm[static_cast<std::size_t>(i) * channels + c] = static_cast<float>(0.4 * std::sin(6.283185307 * hz * t));
    }
  }
  return pcm;
}

inline std::vector<unsigned char> Ogg(int frames, int channels, const ogg::tags_t& tags = {}, int rate = 44100) {
  return ogg::EncodeVorbis(Tone(frames, channels, rate), channels, rate, tags);
}

// Every sample of the file by plain ov_read (16-bit, little-endian, signed).
inline std::vector<std::int16_t> Decode(const std::vector<unsigned char>& file) {
  struct source_t {
    const std::vector<unsigned char>* bytes;
    std::size_t pos = 0;
  } source{&file};
  ov_callbacks callbacks{};
  callbacks.read_func = [](void* out, std::size_t size, std::size_t count, void* self) -> std::size_t {
    auto* s = static_cast<source_t*>(self);
    const std::size_t n = std::min(size * count, s->bytes->size() - s->pos);
    std::memcpy(out, s->bytes->data() + s->pos, n);
    s->pos += n;
    return size ? n / size : 0;
  };
  OggVorbis_File vf;
  std::vector<std::int16_t> pcm;
  if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) != 0) return pcm;
  char block[4096];
  int section = 0;
  for (long n; (n = ov_read(&vf, block, sizeof block, 0, 2, 1, &section)) > 0;) {
    const std::size_t at = pcm.size();
    pcm.resize(at + static_cast<std::size_t>(n) / 2);
    std::memcpy(pcm.data() + at, block, static_cast<std::size_t>(n));
  }
  ov_clear(&vf);
  return pcm;
}

// The first `count` samples a looping read gives: the data up to the loop end
// (or its end), then from the loop start again and again. Frames of `channels`.
inline std::vector<std::int16_t> Looped(const std::vector<std::int16_t>& ref, int channels, std::size_t start,
                                        std::size_t end, std::size_t count) {
  std::vector<std::int16_t> out;
  const std::size_t s = start * channels, e = (end ? end * channels : ref.size());
  for (std::size_t i = 0; out.size() < count; ++i) out.push_back(ref[i < e ? i : s + (i - e) % (e - s)]);
  return out;
}

// A memory stream over the bytes.
inline void Fill(sdk::stream::buffer_io& io, const std::vector<unsigned char>& bytes) {
  io.bytes = bytes;
  io.SetPos(0);
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Pulls `frames` stereo frames out of the device's mixer (the device stays
// unbound in tests, so only the tests call it).
inline std::vector<std::int16_t> Mix(std::size_t frames) {
  std::vector<std::int16_t> out(2 * frames);
  sdk::directx::DSound::GetDevice()->Mix(out.data(), frames);
  return out;
}

// Mixes well past the fade-out (about 5 ms) of sounds cut off before.
inline void Drain() { Mix(2048); }

// The largest step between two output samples of one side.
inline int LargestStep(const std::vector<std::int16_t>& stereo, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  int largest = 0;
  for (std::size_t i = from + 2; i < std::min(to, stereo.size()); ++i)
    largest = std::max(largest, std::abs(stereo[i] - stereo[i - 2]));
  return largest;
}

// Stereo frames as the mixer plays a sound at full volume: mono on both sides.
inline std::vector<std::int16_t> AsStereo(const std::vector<std::int16_t>& pcm, int channels) {
  if (channels == 2) return pcm;
  std::vector<std::int16_t> out;
  for (std::int16_t s : pcm) out.insert(out.end(), {s, s});
  return out;
}

}  // namespace soundtest
