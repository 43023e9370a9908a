#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/Thread.h"
#include "core/Timer.h"
#include "directx/SoundBuffer.h"
#include "sound/SoundData.h"
#include "sound/SoundLoader.h"

// The whole-file player: the sound decoded into one buffer that then plays
// by itself.
class cSoundData::impl {
public:
  impl() = default;
  virtual ~impl() = default;
  impl(const impl&) = delete;
  impl& operator=(const impl&) = delete;

  virtual void Load(sdk::stream::stream_in& in);
  virtual void Close();
  virtual void Play(bool loop);
  virtual void Stop();
  virtual void SetMasterVolume(int volume);
  virtual void SetVolume(int volume);
  virtual void SetDuck(bool ducked);
  virtual void Fade(int target, int milliseconds);
  bool IsPlaying() const { return buffer_.IsPlaying(); }

  // The channel volume as last set or reached by a fade, and the level it
  // gives the buffer now.
  int GetVolume();
  std::int32_t GetLevel();
  // The fraction of 10000 given to the buffer for these factors:
  // master x volume, halved when ducked, clamped to 0..10000.
  static std::int32_t Level(int master, int volume, bool ducked);

protected:
  // Sets the buffer's volume from the factors; the caller holds levelLock_.
  void ApplyVolume();
  // Refuses formats the buffers cannot play; throws from `where`.
  static void CheckFormat(cSoundLoader& loader, const char* where);

  sdk::directx::SoundBuffer buffer_;
  // Guards the factors below, and the fade fields of a stream, against its
  // worker; held while their level is set on the buffer, so levels reach it
  // in the order they were computed.
  std::mutex levelLock_;
  bool duck_ = false;
  int master_ = 100;
  int volume_ = 100;
};

// The streaming player. Play fills the whole buffer and starts the worker,
// which wakes every 250 ms, steps a fade and refills each segment the play
// cursor has left with the data that follows.
class stream_play : public cSoundData::impl, public cThread {
public:
  static constexpr std::uint32_t kBufferBytes = 1u << 20;
  static constexpr std::uint32_t kSegmentBytes = 1u << 18;
  static constexpr int kWakeMs = 250;

  stream_play() = default;
  ~stream_play() override;

  void Load(sdk::stream::stream_in& in) override;
  void Close() override;
  void Play(bool loop) override;
  void Stop() override;
  void SetVolume(int volume) override;
  void Fade(int target, int milliseconds) override;

  // One wake of the worker: steps the fade, refills the segments the cursor
  // has left. False when a read failed (the worker then ends). Tests call it
  // to pull a stream by hand; it is serialised with the worker's own wakes.
  bool Service();
  // Tests: the worker's wake period in ms (capped at 4000 by the wait).
  void SetWakePeriod(int milliseconds) { wakeMs_ = milliseconds; }

protected:
  void Run() override;

private:
  void StepFade();
  bool Refill();
  // Decodes `bytes` bytes into the buffer at offset, a piece at a time.
  bool Fill(std::uint32_t offset, std::uint32_t bytes);

  cSoundLoader loader_;
  // Decoder position in bytes of PCM written since Play; guarded by fill_.
  std::uint64_t written_ = 0;
  std::mutex fill_;
  bool loop_ = false;
  // Fade state, guarded by levelLock_. duration 0: no fade.
  int fadeStart_ = 0;
  int fadeTarget_ = 0;
  int fadeDuration_ = 0;
  cTimer fadeClock_;
  std::atomic<int> wakeMs_{kWakeMs};
};
