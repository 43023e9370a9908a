/*
 * Implements the cSoundData handle, which forwards every call to its impl, and the whole-file
 * player, which decodes the whole sound into one buffer during Load. The buffer level is master
 * times volume, halved when ducked. It is recomputed under levelLock_ and sent to the buffer each
 * time a factor changes. MakeStream puts a stream_play in place of the impl, and its overrides
 * then handle the same calls.
 */
#include <algorithm>
#include <stdexcept>
#include <string>

#include "sound/SoundDataImpl.h"

namespace {

// The most PCM a whole-file buffer holds.
constexpr std::uint64_t kMaxWholeBytes = 0x0FFFFFFF;
// Decoding goes into the buffer a piece at a time, so that the buffer's
// write copy stays small.
constexpr std::uint32_t kPieceBytes = 1u << 16;

// The message joins the caller's name and the given line with a colon.
[[noreturn]] void Fail(const char* where, int line) {
  throw std::runtime_error(std::string(where) + ":" + std::to_string(line));
}

}  // namespace

// ---- the handle ----

cSoundData::cSoundData() : impl_(new impl) {}
cSoundData::~cSoundData() = default;

void cSoundData::Load(sdk::stream::stream_in& in) { impl_->Load(in); }
void cSoundData::Close() { impl_->Close(); }
void cSoundData::Play(bool loop) { impl_->Play(loop); }
bool cSoundData::IsPlaying() { return impl_->IsPlaying(); }
void cSoundData::SetMasterVolume(int volume) { impl_->SetMasterVolume(volume); }
void cSoundData::SetVolume(int volume) { impl_->SetVolume(volume); }
void cSoundData::SetDuck(bool ducked) { impl_->SetDuck(ducked); }
void cSoundData::Fade(int target, int milliseconds) { impl_->Fade(target, milliseconds); }
// The old player is destroyed, so whatever it loaded is gone; Load again afterwards.
void cSoundData::MakeStream() { impl_.reset(new stream_play); }

// ---- the whole-file player ----

std::int32_t cSoundData::impl::Level(int master, int volume, bool ducked) {
  // A 64-bit product cannot overflow. For example, 100×100 gives 10000 (full), which is 5000 when
  // ducked, and 80×50 gives 4000.
  std::int64_t level = std::int64_t(master) * volume;
  if (ducked) level /= 2;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(level, 0, 10000));
}

void cSoundData::impl::ApplyVolume() { buffer_.SetVolume(Level(master_, volume_, duck_), 10000); }

int cSoundData::impl::GetVolume() {
  std::lock_guard<std::mutex> guard(levelLock_);
  return volume_;
}

std::int32_t cSoundData::impl::GetLevel() {
  std::lock_guard<std::mutex> guard(levelLock_);
  return Level(master_, volume_, duck_);
}

void cSoundData::impl::CheckFormat(cSoundLoader& loader, const char* where) {
  const int channels = loader.GetChannels(), rate = loader.GetRate();
  if (channels < 1 || channels > 2) Fail(where, __LINE__);
  if (rate < 100 || rate > 65535) Fail(where, __LINE__);
}

void cSoundData::impl::Load(sdk::stream::stream_in& in) {
  // Closing first means a failed Load leaves nothing of the previous sound.
  Close();
  cSoundLoader loader;
  loader.Open(in);
  CheckFormat(loader, "cSoundData::impl::Load");
  const std::uint64_t size = loader.GetSize();
  // The size is checked before it is narrowed to 32 bits.
  if (size > kMaxWholeBytes) Fail("cSoundData::impl::Load", __LINE__);
  const auto bytes = static_cast<std::uint32_t>(size);
  buffer_.Create(static_cast<std::uint16_t>(loader.GetChannels()), 16,
                 static_cast<std::uint16_t>(loader.GetRate()), bytes);
  {
    std::lock_guard<std::mutex> guard(levelLock_);
    // Create made a new buffer, so the current factors must be applied to it again.
    ApplyVolume();
  }
  // Decodes in 64 KiB pieces. For 150000 bytes that is 65536, 65536 and then 18928. Only the first
  // lock region is filled.
  for (std::uint32_t offset = 0; offset < bytes; offset += kPieceBytes) {
    sdk::directx::SoundBuffer::Lock lock(buffer_, offset, std::min(kPieceBytes, bytes - offset));
    loader.Read(lock.Region1(), lock.Length1(), false);
  }
}

void cSoundData::impl::Close() { buffer_.Release(); }
void cSoundData::impl::Play(bool loop) { buffer_.Play(loop); }
void cSoundData::impl::Stop() { buffer_.Stop(); }

void cSoundData::impl::SetMasterVolume(int volume) {
  std::lock_guard<std::mutex> guard(levelLock_);
  master_ = volume;
  ApplyVolume();
}

void cSoundData::impl::SetVolume(int volume) {
  std::lock_guard<std::mutex> guard(levelLock_);
  volume_ = volume;
  ApplyVolume();
}

void cSoundData::impl::SetDuck(bool ducked) {
  std::lock_guard<std::mutex> guard(levelLock_);
  // An unchanged duck state skips the buffer update.
  if (duck_ == ducked) return;
  duck_ = ducked;
  ApplyVolume();
}

// The duration is ignored; the target volume is applied at once.
void cSoundData::impl::Fade(int target, int) { SetVolume(target); }
