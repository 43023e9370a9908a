// Software mixer of the sound device: sums every playing voice into signed
// 16-bit stereo at the device rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "directx/WaveFormat.h"

namespace sdk::directx {

// One buffer of PCM data with its play state. Every field is guarded by the
// mutex of the mixer the voice belongs to.
struct SoundVoice {
  std::vector<std::uint8_t> data;  // the PCM bytes
  WaveFormat format;               // 1 or 2 channels, 8 or 16 bits
  std::uint32_t frames = 0;        // whole sample frames in data (>= 1)
  std::uint64_t step = 0;          // source frames per output frame, 32.32 fixed point
  std::uint64_t position = 0;      // play cursor in source frames, 32.32; < frames
  std::uint64_t wrapped = 0;       // frames passed by wraps and ends since the origin was set
  std::uint32_t origin = 0;        // frame of the last position set
  std::int32_t attenuation = 0;    // hundredths of a decibel, -10000..0
  std::int32_t gain = 65536;       // linear gain, 16.16 (65536 = 0 dB)
  bool playing = false;
  bool loop = false;

  // Play cursor in bytes (whole frames).
  std::uint32_t BytePosition() const;
  // Moves the cursor to the frame holding byte `bytes` (< data.size()) and
  // counts played bytes from there.
  void SetBytePosition(std::uint32_t bytes);
  // Bytes the cursor has moved forward since its position was last set (or
  // since the voice was made), every wrap of a looping voice included.
  std::uint64_t PlayedBytes() const;
};

// A zero-filled voice of `bytes` bytes for a valid format (1 or 2 channels,
// 8 or 16 bits, rate >= 1, bytes >= one frame), stopped at position 0, full
// volume, resampled to outputRate. Throws std::bad_alloc.
std::shared_ptr<SoundVoice> MakeSoundVoice(const WaveFormat& format, std::uint32_t bytes,
                                           std::uint32_t outputRate);

class SoundMixer {
 public:
  static constexpr std::uint32_t kDefaultRate = 44100;

  explicit SoundMixer(std::uint32_t outputRate = kDefaultRate);
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  std::uint32_t OutputRate() const { return rate_; }

  // Guards the voice list and every voice's fields.
  std::mutex& Mutex() { return mutex_; }

  // Both under Mutex(). A removed voice is no longer read by Mix.
  void Add(std::shared_ptr<SoundVoice> voice);
  void Remove(const SoundVoice* voice);

  // Writes `frames` stereo frames (left, right) of signed 16-bit samples to
  // out: the sum of every playing voice, each resampled linearly to the
  // output rate, mono put on both sides, scaled by its gain, and the sum
  // saturated to -32768..32767. Advances each voice's cursor; a looping voice
  // wraps to its start, any other stops at its end with its cursor back at 0.
  // Takes Mutex() itself; never allocates.
  void Mix(std::int16_t* out, std::size_t frames);

  // 16.16 gain of an attenuation in hundredths of a decibel:
  // 65536 * 10^(attenuation / 2000); -10000 and below give 0 (silence).
  static std::int32_t GainFromAttenuation(std::int32_t attenuation);

 private:
  void MixBlock(std::int32_t* sum, std::size_t frames);

  std::mutex mutex_;
  std::vector<std::shared_ptr<SoundVoice>> voices_;
  std::uint32_t rate_;
};

}  // namespace sdk::directx
