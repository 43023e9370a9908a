// One buffer of PCM data played by the sound device's mixer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sdk::directx {

class SoundMixer;
struct SoundVoice;

// A buffer is empty until a successful Create and after Release, after the
// device's Unbind (ReleaseAll) or after a failed Create; every operation on an
// empty buffer does nothing and answers false, 0 or empty regions.
// Positions, offsets and lengths are bytes of the PCM data.
//
// Thread safety: every operation takes the mixer's lock, so a streaming
// worker and the main thread may call operations on one buffer at the same
// time, and Release/ReleaseAll may run while a worker uses the buffer (its
// next operation finds the buffer empty). Construction, destruction and
// Create belong to the owner's thread.
class SoundBuffer {
 public:
  // Scoped write access to a byte range. The regions are a copy of the
  // range; the destructor writes them back into the buffer in one step, so
  // the mixer never reads half-written data. A range that runs past the end
  // of the buffer continues at its start in the second region.
  class Lock {
   public:
    // Gives empty regions when the buffer is empty, when offset is not
    // inside the buffer, or when bytes is 0 or larger than the buffer.
    Lock(SoundBuffer& buffer, std::uint32_t offset, std::uint32_t bytes);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void* Region1() const { return length1_ ? region1_ : nullptr; }
    void* Region2() const { return length2_ ? region2_ : nullptr; }
    std::uint32_t Length1() const { return length1_; }
    std::uint32_t Length2() const { return length2_; }

   private:
    std::uint8_t* region1_ = nullptr;
    std::uint8_t* region2_ = nullptr;
    std::uint32_t length1_ = 0;
    std::uint32_t length2_ = 0;
    std::uint32_t offset_ = 0;
    std::shared_ptr<SoundMixer> mixer_;
    std::shared_ptr<SoundVoice> voice_;
    std::vector<std::uint8_t> copy_;
  };

  // Empty; registered among the live buffers.
  SoundBuffer();
  // Leaves the registry, then releases the buffer (the mixer stops reading it).
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // Makes a stopped, zero-filled buffer of `bytes` bytes of PCM data
  // (channels 1 or 2, bits 8 or 16, rate 100..65535 Hz), at position 0 and
  // full volume. Returns false, changing nothing, when there is no sound
  // device. Otherwise the previous buffer is released first and a failure
  // throws sdk::debug::directx_error "SoundBuffer::Create:60" (bad format,
  // bytes outside 4..0x0FFFFFFF, or no memory), leaving the buffer empty.
  bool Create(std::uint16_t channels, std::uint16_t bits, std::uint16_t rate,
              std::uint32_t bytes);
  // Stops and releases the buffer; it is empty afterwards. A buffer that
  // was playing fades out as after Stop.
  void Release();
  // Plays from the current position, once or looping over the whole buffer.
  // Playing once stops at the end with the position back at 0. Played again
  // right after a Stop, with its data and position unchanged, it goes on
  // without a fade.
  void Play(bool loop);
  // Stops at once (IsPlaying false, the position stays); what it was about
  // to play fades out over about 5 ms from a copy (SoundMixer::CutOff), so
  // the data may be rewritten or released right away.
  void Stop();
  bool IsPlaying() const;
  // Play position in bytes (a whole sample frame).
  std::uint32_t GetPos() const;
  // Moves the play position to the frame holding byte `position`; a position
  // at or past the end is ignored.
  void SetPos(std::uint32_t position);
  // Bytes played since Create or the last SetPos, counting every wrap of a
  // looping buffer: a streaming writer learns from it how far the cursor has
  // run, however often it wrapped.
  std::uint64_t GetPlayed() const;
  // Volume as VolumeToDecibel(volume, maximum).
  void SetVolume(std::int32_t volume, std::int32_t maximum);

  // Releases every live buffer (the device's Unbind calls it).
  static void ReleaseAll();

 private:
  std::shared_ptr<SoundMixer> mixer_;  // set by the first Create that finds a device
  std::shared_ptr<SoundVoice> voice_;  // guarded by the mixer's lock
};

}  // namespace sdk::directx
