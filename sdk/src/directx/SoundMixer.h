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
  std::uint64_t serial = 0;        // set by the mixer's Add: tells voices apart
  std::uint64_t changes = 0;       // counts writes into data and position moves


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

  // Output frames over which a cut-off voice fades out: rate / 200 (5 ms),
  // at least 1.
  std::uint32_t RampFrames() const { return ramp_; }
  // Under Mutex(). Stops a playing voice at once (playing false, cursor
  // where it is) and keeps a copy of the next RampFrames() frames of its
  // output, which Mix plays fading linearly to silence, so that a sound cut
  // off does not click. The voice's data is not read again: it may change or
  // go right away. Nothing for a voice that is not playing. Up to 16 voices
  // fade at once; a 17th takes the place of the fade nearest its end.
  void CutOff(SoundVoice& voice);
  // Under Mutex(), as a cut-off voice plays again: when nothing of its fade
  // was mixed and neither its data nor its cursor changed since, the fade is
  // dropped and the voice goes on as if never stopped.
  void Resume(const SoundVoice& voice);
  // Under Mutex(). Forgets every fade: what was cut off while the output was
  // paused is never heard.
  void DropFades();

  // Writes `frames` stereo frames (left, right) of signed 16-bit samples to
  // out: the sum of every playing voice, each resampled linearly to the
  // output rate, mono put on both sides, scaled by its gain, and of the fades
  // of cut-off voices; saturated to -32768..32767. Advances each voice's
  // cursor; a looping voice wraps to its start, any other stops at its end
  // with its cursor back at 0 (without a fade: the sound ended by itself).
  // Takes Mutex() itself; never allocates.
  void Mix(std::int16_t* out, std::size_t frames);

  // 16.16 gain of an attenuation in hundredths of a decibel:
  // 65536 * 10^(attenuation / 2000); -10000 and below give 0 (silence).
  static std::int32_t GainFromAttenuation(std::int32_t attenuation);

 private:
  // The kept output of a cut-off voice, fading out.
  struct Fade {
    std::uint64_t serial = 0;   // the voice's
    std::uint64_t changes = 0;  // the voice's at the cut
    std::uint32_t done = 0;     // frames mixed, up to ramp_
    bool active = false;
  };
  static constexpr std::size_t kFades = 16;

  void MixBlock(std::int32_t* sum, std::size_t frames);
  void MixFades(std::int32_t* sum, std::size_t frames);
  std::int32_t* FadeSamples(std::size_t slot) { return fadeSamples_.data() + slot * 2 * ramp_; }

  std::mutex mutex_;
  std::vector<std::shared_ptr<SoundVoice>> voices_;
  std::uint32_t rate_;
  std::uint32_t ramp_;
  std::uint64_t serial_ = 0;
  Fade fades_[kFades];
  std::vector<std::int32_t> fadeSamples_;  // kFades x ramp_ stereo frames
};

}  // namespace sdk::directx
