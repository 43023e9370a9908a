#pragma once
#include <cstdint>

#include "smart_ptr.h"
#include "stream/Stream.h"

// Decodes an Ogg Vorbis file into 16-bit signed little-endian PCM,
// interleaved by channel. The file is copied into memory on Open, so the
// source stream may go away afterwards.
//
// The loop of a sound is given by the comment tags "start" and "end", in
// sample frames (one frame covers all channels). A looping Read plays up to
// the loop end (or to the end of the data when there is no "end" tag),
// continues at the loop start, and never stops by itself. A loop that cannot
// make progress (start equal to end, a start at the end of the data, a sound
// without samples) plays what came before it once and then silence. A loop
// whose start the decoder cannot seek to (beyond the data, negative), or an
// end below the start or negative, fails the looping read that meets it and
// every later one. A short loop (up to 64 KiB of PCM) is decoded once and
// then repeated from memory, byte for byte as the decoder gives it.
//
// Copies share one decoder. A decoder is used by one thread at a time.
class cSoundLoader {
public:
  class impl;

  virtual ~cSoundLoader() = default;

  // Closes what was open, copies the rest of `in` and opens the decoder over
  // the copy. Throws std::runtime_error "cSoundLoader::impl::Open:<line>" for
  // data that is no Ogg Vorbis stream or has no usable length or stream
  // information; the stream's errors pass on.
  void Open(sdk::stream::stream_in& in);
  void Close();
  // Fills exactly `bytes` bytes of `buffer` (any count, whole frames or not):
  // decoded PCM, and zeros (silence) past the end of a sound read once. True
  // at once for a null buffer or 0 bytes. False, with the rest zero, when
  // nothing is open or the decoder fails (a bad page, a loop start it cannot
  // seek to, a loop end below the loop start).
  bool Read(void* buffer, std::uint32_t bytes, bool loop);

  // The format of the open sound; 0 while closed.
  int GetChannels();
  int GetRate();
  // Total PCM bytes: frames x channels x 2.
  std::uint64_t GetSize();
  // The loop tags in frames; 0 when absent (or closed).
  std::int32_t GetLoopStart();
  std::int32_t GetLoopEnd();
  // Seeks of the decoder since Open (each pass of a loop that is not kept in
  // memory costs one).
  std::uint64_t GetSeekCount();

private:
  sdk::impl_ptr<impl> impl_;
};
