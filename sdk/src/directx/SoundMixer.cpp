/*
 * Sums voices into signed 16-bit stereo at the output rate. Mix takes the lock and works in blocks
 * of up to kBlockFrames frames. MixBlock zeroes a 32-bit sum, adds each playing voice through
 * RenderAny, which picks a Render instance for the voice's channel count and sample width, and
 * then adds the fades. Play cursors and steps are 32.32 fixed point in source frames. CutOff
 * renders a voice's next RampFrames() frames into a fade slot before stopping it, and Resume
 * cancels that fade if nothing of it was mixed yet.
 */
#include "directx/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sdk::directx {

namespace {

// Bounds the stack sum in Mix to 2 * 512 int32 values, so a call of any length needs no heap
// buffer.
constexpr std::size_t kBlockFrames = 512;

// Left and right of frame i as signed 16-bit values.
template <int Channels, int Bits>
inline void ReadFrame(const std::uint8_t* data, std::uint32_t i, std::int32_t& left,
                      std::int32_t& right) {
  // For mono, Channels - 1 is 0, so left and right read the same sample. memcpy makes no
  // assumption about the alignment of data.
  if constexpr (Bits == 16) {
    std::int16_t s[Channels];
    std::memcpy(s, data + std::size_t(i) * Channels * 2, sizeof s);
    left = s[0];
    right = s[Channels - 1];
  } else {
    const std::uint8_t* p = data + std::size_t(i) * Channels;
    // 8-bit samples are unsigned around 128. Byte 0 gives -32768, 128 gives 0 and 255 gives 32512.
    left = (std::int32_t(p[0]) - 128) * 256;
    right = (std::int32_t(p[Channels - 1]) - 128) * 256;
  }
}

// Adds `count` frames of the voice from cursor pos to sum, scaled by its
// gain, moving pos on (and wrapped by the frames passed at wraps). True when a
// voice played once reaches its end: pos is then 0 and nothing more is added.
template <int Channels, int Bits>
bool Render(const SoundVoice& voice, std::uint64_t& pos, std::uint64_t& wrapped, std::int32_t* sum,
            std::size_t count) {
  const std::uint8_t* data = voice.data.data();
  const std::uint32_t frames = voice.frames;
  // One past the last frame in 32.32. For 1000 frames this is 1000 << 32, and the cursor must stay
  // below it.
  const std::uint64_t end = std::uint64_t(frames) << 32;
  const std::uint64_t step = voice.step;
  const std::int64_t gain = voice.gain;
  std::uint64_t p = pos;
  for (std::size_t k = 0; k < count; ++k) {
    // The high 32 bits are the frame index and the low 32 bits the fraction between it and the
    // next frame.
    const auto i = std::uint32_t(p >> 32);
    std::int32_t left, right;
    ReadFrame<Channels, Bits>(data, i, left, right);
    // 15-bit fraction: (difference * fraction) stays inside 32 bits.
    if (const auto frac = std::int32_t(std::uint32_t(p) >> 17)) {
      // At the last frame a looping voice blends toward frame 0; a one-shot voice blends with
      // itself, which leaves the sample unchanged.
      std::uint32_t j = i + 1;
      if (j >= frames) j = voice.loop ? 0 : i;
      std::int32_t left1, right1;
      ReadFrame<Channels, Bits>(data, j, left1, right1);
      // Linear interpolation. For left 1000, left1 2000 and frac 16384 (a half): 1000 + (1000 *
      // 16384 >> 15) = 1500.
      left += ((left1 - left) * frac) >> 15;
      right += ((right1 - right) * frac) >> 15;
    }
    // The gain is 16.16, and the product is taken in 64 bits. With sample 32767 and gain 32768
    // (half), this adds 16383.
    sum[2 * k] += std::int32_t((left * gain) >> 16);
    sum[2 * k + 1] += std::int32_t((right * gain) >> 16);
    p += step;
    if (p >= end) {
      // A one-shot voice counts its whole length as wrapped and returns at once, so the rest of
      // the block gets nothing from it.
      if (!voice.loop) {
        wrapped += frames;
        pos = 0;
        return true;
      }
      // A step can pass the end more than once. For 100 frames and p = 250 << 32, wrapped grows by
      // 200 and p becomes 50 << 32.
      wrapped += (p / end) * frames;
      p %= end;
    }
  }
  pos = p;
  return false;
}

// Any channel count other than 2 is rendered as mono, and any width other than 16 bits as 8-bit.
bool RenderAny(const SoundVoice& voice, std::uint64_t& pos, std::uint64_t& wrapped, std::int32_t* sum,
               std::size_t count) {
  const bool stereo = voice.format.channels == 2;
  if (voice.format.bitsPerSample == 16) {
    return stereo ? Render<2, 16>(voice, pos, wrapped, sum, count) : Render<1, 16>(voice, pos, wrapped, sum, count);
  }
  return stereo ? Render<2, 8>(voice, pos, wrapped, sum, count) : Render<1, 8>(voice, pos, wrapped, sum, count);
}

void MixVoice(SoundVoice& voice, std::int32_t* sum, std::size_t count) {
  // A voice that reaches its end stops without a fade.
  if (RenderAny(voice, voice.position, voice.wrapped, sum, count)) voice.playing = false;
}

}  // namespace

std::uint32_t SoundVoice::BytePosition() const {
  // Drops the fraction. A cursor at frame 10.5 with blockAlign 4 gives byte 40.
  return std::uint32_t(position >> 32) * format.blockAlign;
}

void SoundVoice::SetBytePosition(std::uint32_t bytes) {
  // Rounds down to a whole frame and clamps to the last frame. Bumping changes stops Resume from
  // cancelling a fade taken before this move.
  origin = std::min(bytes / format.blockAlign, frames - 1);
  position = std::uint64_t(origin) << 32;
  wrapped = 0;
  ++changes;
}

std::uint64_t SoundVoice::PlayedBytes() const {
  // With origin 10, wrapped 100, cursor at frame 5 and blockAlign 4: (100 + 5 - 10) * 4 = 380
  // bytes.
  return (wrapped + (position >> 32) - origin) * format.blockAlign;
}

std::shared_ptr<SoundVoice> MakeSoundVoice(const WaveFormat& format, std::uint32_t bytes,
                                           std::uint32_t outputRate) {
  auto voice = std::make_shared<SoundVoice>();
  voice->data.assign(bytes, 0);
  voice->format = format;
  // Integer division, so trailing bytes short of a whole frame are never played.
  voice->frames = bytes / format.blockAlign;
  // Source rate over output rate in 32.32. 22050 Hz into 44100 Hz gives 1 << 31, half a source
  // frame per output frame.
  voice->step = (std::uint64_t(format.samplesPerSec) << 32) / outputRate;
  return voice;
}

SoundMixer::SoundMixer(std::uint32_t outputRate)
    : rate_(outputRate), ramp_(std::max<std::uint32_t>(outputRate / 200, 1)), fadeSamples_(kFades * 2 * ramp_) {
  voices_.reserve(64);
}

void SoundMixer::Add(std::shared_ptr<SoundVoice> voice) {
  // Serials only increase, so each voice added to this mixer gets a distinct nonzero serial, which
  // a Fade records.
  voice->serial = ++serial_;
  voices_.push_back(std::move(voice));
}

void SoundMixer::CutOff(SoundVoice& voice) {
  if (!voice.playing) return;
  voice.playing = false;
  // A silent voice would fade nothing, so no slot is taken.
  if (voice.gain == 0) return;
  std::size_t slot = 0;
  // Takes the first free slot. If all 16 are busy, it takes the one with the most frames already
  // mixed.
  for (std::size_t i = 0; i < kFades; ++i) {
    if (!fades_[i].active) {
      slot = i;
      break;
    }
    if (fades_[i].done > fades_[slot].done) slot = i;
  }
  std::int32_t* samples = FadeSamples(slot);
  // Render adds into its target, so the slot is zeroed first. A local cursor is used so the
  // voice's own position and wrapped count stay as they are.
  std::fill(samples, samples + 2 * ramp_, 0);
  std::uint64_t pos = voice.position, wrapped = 0;
  RenderAny(voice, pos, wrapped, samples, ramp_);
  // done 0 together with the recorded changes is what Resume checks before it cancels this fade.
  fades_[slot] = Fade{voice.serial, voice.changes, 0, true};
}

void SoundMixer::Resume(const SoundVoice& voice) {
  for (Fade& fade : fades_) {
    // Once any of the fade has been mixed, or the voice's data or cursor changed, the fade plays
    // on alongside the resumed voice.
    if (fade.active && fade.serial == voice.serial && fade.done == 0 && fade.changes == voice.changes) {
      fade.active = false;
    }
  }
}

void SoundMixer::Remove(const SoundVoice* voice) {
  // Fades hold their own copied samples, so removing a voice does not cut its fade.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [voice](const auto& v) { return v.get() == voice; }),
                voices_.end());
}

void SoundMixer::DropFades() {
  for (Fade& fade : fades_) fade.active = false;
}

void SoundMixer::MixBlock(std::int32_t* sum, std::size_t frames) {
  std::fill(sum, sum + 2 * frames, 0);
  for (const auto& voice : voices_) {
    if (voice->playing) MixVoice(*voice, sum, frames);
  }
  MixFades(sum, frames);
}

// Kept frame d of a fade plays at (ramp - d) / ramp: the first as the voice
// would have, the last at 1 / ramp, then silence.
void SoundMixer::MixFades(std::int32_t* sum, std::size_t frames) {
  for (std::size_t slot = 0; slot < kFades; ++slot) {
    Fade& fade = fades_[slot];
    if (!fade.active) continue;
    const std::int32_t* samples = FadeSamples(slot);
    // A fade can span several blocks; done carries its progress from one block to the next.
    const std::size_t n = std::min<std::size_t>(frames, ramp_ - fade.done);
    for (std::size_t k = 0; k < n; ++k, ++fade.done) {
      // Linear weight. With a ramp of 220, kept frame 0 plays at full level and frame 219 plays at
      // 1/220.
      const auto left = std::int64_t(ramp_ - fade.done);
      sum[2 * k] += std::int32_t(samples[2 * fade.done] * left / ramp_);
      sum[2 * k + 1] += std::int32_t(samples[2 * fade.done + 1] * left / ramp_);
    }
    if (fade.done == ramp_) fade.active = false;
  }
}

void SoundMixer::Mix(std::int16_t* out, std::size_t frames) {
  std::int32_t sum[2 * kBlockFrames];
  // The lock is held for the whole call, so no voice or fade changes partway through an output
  // buffer.
  std::lock_guard<std::mutex> lock(mutex_);
  while (frames > 0) {
    const std::size_t n = std::min(frames, kBlockFrames);
    MixBlock(sum, n);
    for (std::size_t i = 0; i < 2 * n; ++i) {
      // Saturates sums that overflow 16 bits instead of letting them wrap.
      out[i] = std::int16_t(std::clamp(sum[i], -32768, 32767));
    }
    out += 2 * n;
    frames -= n;
  }
}

std::int32_t SoundMixer::GainFromAttenuation(std::int32_t attenuation) {
  if (attenuation <= -10000) return 0;
  if (attenuation >= 0) return 65536;
  // For example, -600 gives 65536 * 10^-0.3 ≈ 32845.8, which rounds to 32846.
  return std::int32_t(std::lround(65536.0 * std::pow(10.0, attenuation / 2000.0)));
}

}  // namespace sdk::directx
