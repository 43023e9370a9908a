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

  int channels_ = 0;
  int rate_ = 0;
  std::uint64_t size_ = 0;
  std::int32_t loopStart_ = 0;
  std::int32_t loopEnd_ = 0;

private:
  std::uint32_t FrameBytes() const { return static_cast<std::uint32_t>(channels_) * 2; }

  // Decodes whole frames into out (n a multiple of the frame size). written
  // counts what was delivered; it stays below n only where a read once meets
  // the end of the data. False on a decoder failure.
  bool Decode(std::uint8_t* out, std::uint32_t n, bool loop, std::uint32_t& written) {
    while (written < n) {
      if (stalled_) return true;
      std::uint64_t want = n - written;
      if (loop && loopEnd_ > 0) {
        const ogg_int64_t p = ov_pcm_tell(&vorbis_);
        if (p < 0 || p > loopEnd_) return false;
        if (p == loopEnd_) {
          if (!Wrap()) return false;
          continue;
        }
        want = std::min<std::uint64_t>(want, static_cast<std::uint64_t>(loopEnd_ - p) * FrameBytes());
      }
      const int length = static_cast<int>(std::min<std::uint64_t>(want, 1u << 30));
      const long got = ov_read(&vorbis_, reinterpret_cast<char*>(out + written), length, 0, 2, 1, &section_);
      if (got < 0) return false;
      if (got == 0) {
        if (!loop) return true;
        if (!Wrap()) return false;
        continue;
      }
      written += static_cast<std::uint32_t>(got);
      progress_ = true;
    }
    return true;
  }

  // Back to the loop start; a loop that delivered nothing since the last wrap
  // stalls instead of spinning.
  bool Wrap() {
    if (!progress_) {
      stalled_ = true;
      return true;
    }
    progress_ = false;
    return ov_pcm_seek(&vorbis_, loopStart_) >= 0;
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
    progress_ = true;
    stalled_ = false;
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
  bool stalled_ = false;  // a looping read found a loop without frames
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
