#include "sound/SoundLoader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "stream/StreamBuffer.h"

namespace {

// A tag's decimal value: leading blanks, an optional sign, the digits up to
// the first other character; saturated to 32 bits, 0 when there are none.
std::int32_t TagNumber(const char* text) {
  if (!text) return 0;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    value = value * 10 + (*text - '0');
    if (value > INT32_MAX) value = static_cast<long long>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

class cSoundLoader::impl {
public:
  impl() { Reset(); }
  ~impl() { Close(); }
  impl(const impl&) = delete;
  impl& operator=(const impl&) = delete;

  void Open(sdk::stream::stream_in& in) {
    Close();
    file_.bytes.resize(static_cast<std::size_t>(std::max(in.GetRemain(), 0)));
    if (!file_.bytes.empty()) in.Read(file_.bytes.data(), static_cast<unsigned>(file_.bytes.size()));
    file_.SetPos(0);
    const ov_callbacks callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
    if (ov_open_callbacks(&file_, &vorbis_, nullptr, 0, callbacks) < 0) {
      Reset();
      throw std::runtime_error("cSoundLoader::impl::Open:92");
    }
    open_ = true;
    const ogg_int64_t frames = ov_pcm_total(&vorbis_, -1);
    if (frames < 0) {
      Close();
      throw std::runtime_error("cSoundLoader::impl::Open:98");
    }
    const vorbis_info* info = ov_info(&vorbis_, -1);
    if (!info || info->channels < 1 || info->rate < 1 || info->rate > INT_MAX) {
      Close();
      throw std::runtime_error("cSoundLoader::impl::Open:101");
    }
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    size_ = static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(channels_) * 2;
    if (vorbis_comment* comment = ov_comment(&vorbis_, -1)) {
      loopStart_ = TagNumber(vorbis_comment_query(comment, "start", 0));
      loopEnd_ = TagNumber(vorbis_comment_query(comment, "end", 0));
    }
  }

  void Close() {
    if (open_) ov_clear(&vorbis_);
    Reset();
  }

  bool Read(void* buffer, std::uint32_t bytes, bool loop) {
    if (!buffer || bytes == 0) return true;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::memset(out, 0, bytes);
    if (!open_) return false;
    // Bytes of a frame split by the previous read come first.
    const std::uint32_t carried = std::min<std::uint32_t>(bytes, carryLength_ - carryPos_);
    std::memcpy(out, carry_.data() + carryPos_, carried);
    carryPos_ += carried;
    std::uint32_t done = carried;
    const std::uint32_t frame = FrameBytes();
    const std::uint32_t whole = (bytes - done) / frame * frame;
    std::uint32_t written = 0;
    if (!Decode(out + done, whole, loop, written)) return false;
    done += written;
    if (written < whole || done == bytes) return true;
    // A part of one more frame: decode the frame, keep what is left of it.
    written = 0;
    if (!Decode(carry_.data(), frame, loop, written)) return false;
    carryLength_ = written;
    carryPos_ = std::min(written, bytes - done);
    std::memcpy(out + done, carry_.data(), carryPos_);
    return true;
  }

  std::uint64_t seeks_ = 0;
  int channels_ = 0;
  int rate_ = 0;
  std::uint64_t size_ = 0;
  std::int32_t loopStart_ = 0;
  std::int32_t loopEnd_ = 0;

private:
  // The most PCM of a loop kept in memory. A shorter loop is decoded once
  // and then repeated from memory instead of seeking at every pass.
  static constexpr std::size_t kKeptLoopBytes = 1u << 16;
  static constexpr std::size_t kRepeatBytes = 1u << 12;

  enum class wrap_t { on, stalled, failed };

  std::uint32_t FrameBytes() const { return static_cast<std::uint32_t>(channels_) * 2; }

  // Decodes whole frames into out (n a multiple of the frame size). written
  // counts what was delivered; it stays below n only where a read once meets
  // the end of the data or a loop stalls. False on a decoder failure.
  bool Decode(std::uint8_t* out, std::uint32_t n, bool loop, std::uint32_t& written) {
    const bool ok = loop ? DecodeLooping(out, n, written) : DecodeOnce(out, n, written);
    if (!ok) recording_ = false;
    return ok;
  }

  bool DecodeOnce(std::uint8_t* out, std::uint32_t n, std::uint32_t& written) {
    recording_ = false;
    if (kept_) {
      // The decoder goes to where the loop played from memory stands: after
      // the last frame delivered, at the loop's end when that closed a pass.
      kept_ = false;
      const std::uint32_t into = keptPos_ % keptPass_;
      const std::uint32_t at = into ? into : keptPass_;
      ++seeks_;
      if (ov_pcm_seek(&vorbis_, ogg_int64_t{loopStart_} + at / FrameBytes()) < 0) return false;
    }
    while (written < n) {
      const long got = ReadPcm(out + written, n - written);
      if (got < 0) return false;
      if (got == 0) return true;
      written += static_cast<std::uint32_t>(got);
      progress_ = true;
    }
    return true;
  }

  bool DecodeLooping(std::uint8_t* out, std::uint32_t n, std::uint32_t& written) {
    while (written < n) {
      if (failed_) return false;
      if (kept_) {
        RepeatKept(out + written, n - written);
        written = n;
        return true;
      }
      std::uint64_t want = n - written;
      if (loopEnd_ != 0) {
        const ogg_int64_t p = ov_pcm_tell(&vorbis_);
        if (p < 0 || p > loopEnd_) return false;
        if (p == loopEnd_) {
          const wrap_t wrap = Wrap();
          if (wrap != wrap_t::on) return wrap == wrap_t::stalled;
          continue;
        }
        want = std::min<std::uint64_t>(want, static_cast<std::uint64_t>(loopEnd_ - p) * FrameBytes());
      }
      const long got = ReadPcm(out + written, want);
      if (got < 0) return false;
      if (got == 0) {
        const wrap_t wrap = Wrap();
        if (wrap != wrap_t::on) return wrap == wrap_t::stalled;
        continue;
      }
      Record(out + written, static_cast<std::size_t>(got));
      written += static_cast<std::uint32_t>(got);
      progress_ = true;
    }
    return true;
  }

  long ReadPcm(std::uint8_t* out, std::uint64_t want) {
    const int length = static_cast<int>(std::min<std::uint64_t>(want, 1u << 30));
    return ov_read(&vorbis_, reinterpret_cast<char*>(out), length, 0, 2, 1, &section_);
  }

  // Back to the loop start. A loop that delivered nothing since the last
  // wrap stalls instead of spinning; a loop recorded whole from its start
  // plays on from memory; a failed seek fails this and every later looping
  // read.
  wrap_t Wrap() {
    if (!progress_) return wrap_t::stalled;
    if (recording_) {
      recording_ = false;
      kept_ = true;
      keptPos_ = 0;
      // Whole passes up to a few KiB, so that a tiny loop repeats in long copies.
      keptPass_ = static_cast<std::uint32_t>(keptLoop_.size());
      keptLoop_.resize(std::max<std::size_t>(1, kRepeatBytes / keptPass_) * keptPass_);
      for (std::size_t at = keptPass_; at < keptLoop_.size(); at += keptPass_)
        std::memcpy(keptLoop_.data() + at, keptLoop_.data(), keptPass_);
      return wrap_t::on;
    }
    progress_ = false;
    ++seeks_;
    if (ov_pcm_seek(&vorbis_, loopStart_) < 0) {
      failed_ = true;
      return wrap_t::failed;
    }
    keptLoop_.clear();
    recording_ = !loopTooLong_;
    return wrap_t::on;
  }

  // Keeps what a pass from the loop start delivers, while it stays short.
  void Record(const std::uint8_t* pcm, std::size_t bytes) {
    if (!recording_) return;
    if (keptLoop_.size() + bytes > kKeptLoopBytes) {
      recording_ = false;
      loopTooLong_ = true;
      keptLoop_.clear();
      keptLoop_.shrink_to_fit();
      return;
    }
    keptLoop_.insert(keptLoop_.end(), pcm, pcm + bytes);
  }

  // Fills out with the kept loop, from where it stands, round and round.
  void RepeatKept(std::uint8_t* out, std::uint32_t n) {
    const auto length = static_cast<std::uint32_t>(keptLoop_.size());
    for (std::uint32_t done = 0; done < n;) {
      const std::uint32_t piece = std::min(n - done, length - keptPos_);
      std::memcpy(out + done, keptLoop_.data() + keptPos_, piece);
      done += piece;
      keptPos_ = (keptPos_ + piece) % length;
    }
  }

  void Reset() {
    std::memset(&vorbis_, 0, sizeof vorbis_);
    open_ = false;
    file_.bytes.clear();
    file_.bytes.shrink_to_fit();
    file_.SetPos(0);
    channels_ = rate_ = 0;
    size_ = 0;
    loopStart_ = loopEnd_ = 0;
    seeks_ = 0;
    progress_ = true;
    failed_ = false;
    recording_ = kept_ = loopTooLong_ = false;
    keptLoop_.clear();
    keptLoop_.shrink_to_fit();
    keptPos_ = keptPass_ = 0;
    carryLength_ = carryPos_ = 0;
  }

  static std::size_t ReadCallback(void* destination, std::size_t size, std::size_t count, void* source) {
    auto& file = *static_cast<sdk::stream::buffer_io*>(source);
    try {
      if (size == 0 || file.bytes.empty()) return 0;
      const std::size_t remain = static_cast<std::size_t>(file.GetRemain());
      const std::size_t n = count > remain / size ? remain / size * size : size * count;
      if (n > 0) file.Read(destination, static_cast<unsigned>(n));
      return n / size;
    } catch (...) {
      return 0;
    }
  }

  static int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    auto& file = *static_cast<sdk::stream::buffer_io*>(source);
    try {
      const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.GetPos()
                             : whence == SEEK_END ? file.GetSize() : -1;
      if (base < 0 || offset > file.GetSize() || offset < -static_cast<ogg_int64_t>(file.GetSize())) return -1;
      const ogg_int64_t to = base + offset;
      if (to < 0 || to > file.GetSize()) return -1;
      file.SetPos(static_cast<int>(to));
      return 0;
    } catch (...) {
      return -1;
    }
  }

  static int CloseCallback(void* source) {
    auto& file = *static_cast<sdk::stream::buffer_io*>(source);
    file.bytes.clear();
    file.SetPos(0);
    return 0;
  }

  static long TellCallback(void* source) { return static_cast<sdk::stream::buffer_io*>(source)->GetPos(); }

  sdk::stream::buffer_io file_;
  OggVorbis_File vorbis_;
  int section_ = 0;
  bool open_ = false;
  bool progress_ = true;  // frames delivered since the last wrap (or since Open)
  bool failed_ = false;   // a seek to the loop start failed
  // The loop kept in memory: recorded from the loop start after a seek there,
  // and once whole, looping reads repeat it (kept_) from keptPos_ (bytes);
  // it then holds whole passes of keptPass_ bytes.
  std::vector<std::uint8_t> keptLoop_;
  std::uint32_t keptPass_ = 0;
  bool recording_ = false;
  bool kept_ = false;
  bool loopTooLong_ = false;
  std::uint32_t keptPos_ = 0;
  std::vector<std::uint8_t> carry_ = std::vector<std::uint8_t>(2 * 255);
  std::uint32_t carryLength_ = 0;
  std::uint32_t carryPos_ = 0;
};

void cSoundLoader::Open(sdk::stream::stream_in& in) { impl_->Open(in); }
void cSoundLoader::Close() { impl_->Close(); }
bool cSoundLoader::Read(void* buffer, std::uint32_t bytes, bool loop) { return impl_->Read(buffer, bytes, loop); }
int cSoundLoader::GetChannels() { return impl_->channels_; }
int cSoundLoader::GetRate() { return impl_->rate_; }
std::uint64_t cSoundLoader::GetSize() { return impl_->size_; }
std::int32_t cSoundLoader::GetLoopStart() { return impl_->loopStart_; }
std::int32_t cSoundLoader::GetLoopEnd() { return impl_->loopEnd_; }
std::uint64_t cSoundLoader::GetSeekCount() { return impl_->seeks_; }
