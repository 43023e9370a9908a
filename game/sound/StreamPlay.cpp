#include <algorithm>

#include "sound/SoundDataImpl.h"

namespace {
constexpr std::uint32_t kPieceBytes = 1u << 16;
}

stream_play::~stream_play() {
  // The worker uses the decoder and the buffer: it ends before they go.
  cThread::Stop();
}

void stream_play::Load(sdk::stream::stream_in& in) {
  Close();
  loader_.Open(in);
  try {
    CheckFormat(loader_, "stream_play::Load");
    buffer_.Create(static_cast<std::uint16_t>(loader_.GetChannels()), 16,
                   static_cast<std::uint16_t>(loader_.GetRate()), kBufferBytes);
  } catch (...) {
    loader_.Close();
    throw;
  }
  std::lock_guard<std::mutex> guard(levelLock_);
  ApplyVolume();
}

void stream_play::Close() {
  Stop();
  buffer_.Release();
  loader_.Close();
}

void stream_play::Play(bool loop) {
  Stop();
  loop_ = loop;
  buffer_.SetPos(0);
  {
    std::lock_guard<std::mutex> guard(fill_);
    written_ = 0;
    Fill(0, kBufferBytes);
    written_ = kBufferBytes;
  }
  // Playing before the worker starts: the channel counts as playing from here.
  buffer_.Play(true);
  Start();
}

void stream_play::Stop() { cThread::Stop(); }

void stream_play::SetVolume(int volume) {
  std::lock_guard<std::mutex> guard(levelLock_);
  volume_ = volume;
  fadeDuration_ = 0;
  ApplyVolume();
}

void stream_play::Fade(int target, int milliseconds) {
  if (milliseconds <= 0) {
    SetVolume(target);
    return;
  }
  std::lock_guard<std::mutex> guard(levelLock_);
  fadeStart_ = volume_;
  fadeTarget_ = target;
  fadeDuration_ = milliseconds;
  fadeClock_.Reset();
}

void stream_play::Run() {
  while (Wait(wakeMs_) && Service()) {
  }
  buffer_.Stop();
}

bool stream_play::Service() {
  StepFade();
  return Refill();
}

void stream_play::StepFade() {
  std::lock_guard<std::mutex> guard(levelLock_);
  if (fadeDuration_ == 0) return;
  const std::int64_t elapsed = std::max(fadeClock_.Elapsed(), 0);
  if (elapsed < fadeDuration_) {
    const std::int64_t span = std::int64_t(fadeTarget_) - fadeStart_;
    volume_ = static_cast<int>(fadeStart_ + span * elapsed / fadeDuration_);
  } else {
    volume_ = fadeTarget_;
    fadeDuration_ = 0;
  }
  ApplyVolume();
}

// The segments behind the cursor are refilled in play order with the data
// that follows what the buffer holds, however many the cursor has passed. A
// cursor that ran past everything written (a worker held up for the whole
// buffer's length) gets the buffer refilled around it, so that it does not
// play the old data a second time.
bool stream_play::Refill() {
  std::lock_guard<std::mutex> guard(fill_);
  const std::uint64_t cursor = buffer_.GetPlayed() / kSegmentBytes;  // segment being played
  std::uint64_t next = written_ / kSegmentBytes;                       // next segment to write
  if (next < cursor) next = cursor;
  for (; next < cursor + kBufferBytes / kSegmentBytes; ++next) {
    const auto offset = static_cast<std::uint32_t>(next % (kBufferBytes / kSegmentBytes)) * kSegmentBytes;
    written_ = next * kSegmentBytes;
    if (!Fill(offset, kSegmentBytes)) return false;
    written_ += kSegmentBytes;
  }
  return true;
}

bool stream_play::Fill(std::uint32_t offset, std::uint32_t bytes) {
  for (std::uint32_t done = 0; done < bytes; done += kPieceBytes) {
    sdk::directx::SoundBuffer::Lock lock(buffer_, offset + done, std::min(kPieceBytes, bytes - done));
    if (!loader_.Read(lock.Region1(), lock.Length1(), loop_)) return false;
  }
  return true;
}
