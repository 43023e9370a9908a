/*
 * Gives each sound buffer a SoundVoice in the shared SoundMixer: Create builds the voice and adds
 * it, the other operations act on it under the mixer's mutex, and Release cuts it off and removes
 * it. Every SoundBuffer also enters a process-wide set from construction to destruction, so
 * ReleaseAll can reach all of them when the device is unbound. Lock copies a region out and writes
 * it back when destroyed.
 */
#include "directx/SoundBuffer.h"

#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "debug/DirectxError.h"
#include "directx/DSound.h"
#include "directx/SoundMixer.h"
#include "directx/WaveFormat.h"

namespace sdk::directx {

namespace {

// Result codes thrown with directx_error.
constexpr std::int32_t kInvalidParam = std::int32_t(0x80070057);
constexpr std::int32_t kOutOfMemory = std::int32_t(0x8007000E);
constexpr std::int32_t kBadFormat = std::int32_t(0x88780064);
constexpr std::uint32_t kMinBytes = 4;
constexpr std::uint32_t kMaxBytes = 0x0FFFFFFF;

// The live buffers. Never destroyed, so that buffers destroyed during the
// program's exit still find it.
struct LiveBuffers {
  std::mutex mutex;
  std::set<SoundBuffer*> buffers;

  static LiveBuffers& Instance() {
    static LiveBuffers* live = new LiveBuffers;
    return *live;
  }
};

}  // namespace

SoundBuffer::SoundBuffer() {
  LiveBuffers& live = LiveBuffers::Instance();
  std::lock_guard<std::mutex> lock(live.mutex);
  // Registered before Create, so ReleaseAll also meets buffers without a mixer, whose Release
  // returns at once.
  live.buffers.insert(this);
}

SoundBuffer::~SoundBuffer() {
  {
    LiveBuffers& live = LiveBuffers::Instance();
    std::lock_guard<std::mutex> lock(live.mutex);
    // Leaves the set first: ReleaseAll holds the set's mutex while walking, so it waits and never
    // reaches a buffer being destroyed.
    live.buffers.erase(this);
  }
  Release();
}

bool SoundBuffer::Create(std::uint16_t channels, std::uint16_t bits, std::uint16_t rate,
                         std::uint32_t bytes) {
  // The mixer is taken from the device once and kept; without a device Create returns false and
  // throws nothing.
  std::shared_ptr<SoundMixer> mixer = mixer_ ? mixer_ : DSound::ShareDevice();
  if (!mixer) return false;
  mixer_ = mixer;
  // The earlier voice goes before the checks, so a Create that throws leaves the buffer empty.
  Release();

  WaveFormat format;
  MakeWaveFormat(format, channels, bits, rate);
  std::int32_t result = 0;
  // For example channels 2, bits 16, rate 22050 pass; rate 99 or 24 bits fail as a bad format.
  if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate < 100) {
    result = kBadFormat;
  } else if (bytes < kMinBytes || bytes > kMaxBytes || bytes < format.blockAlign) {
    result = kInvalidParam;
  }
  if (result != 0) throw debug::directx_error("SoundBuffer::Create:60", result);

  std::shared_ptr<SoundVoice> voice;
  try {
    // Only allocation failure becomes out-of-memory; other exceptions pass through.
    voice = MakeSoundVoice(format, bytes, mixer->OutputRate());
  } catch (const std::bad_alloc&) {
    throw debug::directx_error("SoundBuffer::Create:60", kOutOfMemory);
  }
  voice->gain = SoundMixer::GainFromAttenuation(0);
  std::lock_guard<std::mutex> lock(mixer->Mutex());
  mixer->Add(voice);
  voice_ = std::move(voice);
  return true;
}

void SoundBuffer::Release() {
  if (!mixer_) return;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  // voice_ is reset only under this lock, so a second Release returns here.
  if (!voice_) return;
  // The voice is cut off in the mixer before it leaves the mixer's list.
  mixer_->CutOff(*voice_);
  mixer_->Remove(voice_.get());
  voice_.reset();
}

void SoundBuffer::Play(bool loop) {
  if (!mixer_) return;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  if (!voice_) return;
  voice_->loop = loop;
  // A voice already playing only takes the new loop flag and keeps its position.
  if (!voice_->playing) mixer_->Resume(*voice_);
  voice_->playing = true;
}

void SoundBuffer::Stop() {
  if (!mixer_) return;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  // The voice is kept, so a later Play resumes it.
  if (voice_) mixer_->CutOff(*voice_);
}

bool SoundBuffer::IsPlaying() const {
  if (!mixer_) return false;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  return voice_ && voice_->playing;
}

std::uint32_t SoundBuffer::GetPos() const {
  if (!mixer_) return 0;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  return voice_ ? voice_->BytePosition() : 0;
}

void SoundBuffer::SetPos(std::uint32_t position) {
  if (!mixer_) return;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  // Positions at or past the end are ignored.
  if (voice_ && position < voice_->data.size()) voice_->SetBytePosition(position);
}

std::uint64_t SoundBuffer::GetPlayed() const {
  if (!mixer_) return 0;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  return voice_ ? voice_->PlayedBytes() : 0;
}

void SoundBuffer::SetVolume(std::int32_t volume, std::int32_t maximum) {
  if (!mixer_) return;
  // The conversion runs outside the lock; both fields are then stored under it together.
  const std::int32_t attenuation = VolumeToDecibel(volume, maximum);
  const std::int32_t gain = SoundMixer::GainFromAttenuation(attenuation);
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  if (!voice_) return;
  voice_->attenuation = attenuation;
  voice_->gain = gain;
}

void SoundBuffer::ReleaseAll() {
  LiveBuffers& live = LiveBuffers::Instance();
  std::lock_guard<std::mutex> lock(live.mutex);
  // Each Release also takes its own mixer's mutex while the set's lock is held.
  for (SoundBuffer* buffer : live.buffers) buffer->Release();
}

SoundBuffer::Lock::Lock(SoundBuffer& buffer, std::uint32_t offset, std::uint32_t bytes) {
  if (!buffer.mixer_) return;
  std::lock_guard<std::mutex> lock(buffer.mixer_->Mutex());
  const std::shared_ptr<SoundVoice>& voice = buffer.voice_;
  if (!voice) return;
  const auto size = std::uint32_t(voice->data.size());
  // An empty, oversized or out-of-range request leaves the Lock with no regions and no write-back.
  if (offset >= size || bytes == 0 || bytes > size) return;
  // Wraps to the start: size 1000, offset 900, bytes 300 give 100 bytes at 900 and 200 bytes from
  // 0.
  const std::uint32_t first = std::min(bytes, size - offset);
  copy_.assign(voice->data.begin() + offset, voice->data.begin() + offset + first);
  copy_.insert(copy_.end(), voice->data.begin(), voice->data.begin() + (bytes - first));
  region1_ = copy_.data();
  length1_ = first;
  region2_ = bytes > first ? copy_.data() + first : nullptr;
  length2_ = bytes - first;
  offset_ = offset;
  // The Lock holds its own references, so the write-back still reaches the voice if the buffer
  // released it meanwhile.
  mixer_ = buffer.mixer_;
  voice_ = voice;
}

SoundBuffer::Lock::~Lock() {
  if (!voice_) return;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  // Both copies are written back in full, changed or not, and each write-back is counted in
  // changes.
  std::memcpy(voice_->data.data() + offset_, region1_, length1_);
  if (length2_) std::memcpy(voice_->data.data(), region2_, length2_);
  ++voice_->changes;
}

}  // namespace sdk::directx
