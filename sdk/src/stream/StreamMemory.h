// Streams over a caller's fixed memory block.
//
// Every failure throws std::runtime_error with a location text and leaves the
// stream as it was: nothing read or written, the position unchanged. The
// position always stays within 0..size, so no Read, Write or Fill touches a byte
// outside the block.
#pragma once

#include "stream/Stream.h"

namespace sdk::stream {

// A view of a memory block it does not own; the block must outlive the view.
class stream_memory : public virtual stream_base {
 public:
  int GetSize() override;
  int GetRemain() override;
  int GetPos() override;
  // New position below 0 or above the size: "stream_memory::Seek:21".
  void Seek(int offset) override;
  // Position below 0 or above the size: "stream_memory::SetPos:32". The size
  // itself is accepted (the stream is then at its end).
  void SetPos(int position) override;

  // Points the view at `size` bytes at `data` and sets the position to 0 (used
  // by streams that own their block, such as the archive entry stream).
  // A negative size, or a null block of non-zero size: std::logic_error.
  void SetView(const void* data, int size);

 protected:
  stream_memory() = default;
  stream_memory(const void* data, int size) { SetView(data, size); }
  ~stream_memory() = default;

  int size_ = 0;                   // size of the block, >= 0
  int position_ = 0;               // 0..size_
  unsigned char* data_ = nullptr;  // first byte of the block
};

// Reads from a caller's block.
class memory_in : public stream_in, public stream_memory {
 public:
  memory_in() = default;                   // empty view: size 0, no block
  memory_in(const void* data, int size);  // `size` bytes at `data`, position 0
  virtual ~memory_in() = default;

  // Fewer than `count` bytes remaining: "memory_in::Read:42".
  void Read(void* destination, unsigned count) override;
};

// Writes into a caller's block of fixed size; it never grows.
class memory_out : public stream_out, public stream_memory {
 public:
  memory_out(void* data, int size);
  virtual ~memory_out() = default;

  // Fewer than `count` bytes remaining: "memory_out::Write:54".
  void Write(const void* source, unsigned count) override;

  // Writes `count` copies of `value`. Too few bytes: "memory_out::Fill:66".
  void Fill(unsigned char value, unsigned count);

  // Reads `count` bytes from `source` straight into the block. Too few bytes:
  // "memory_out::Fill:77". Whatever the source's Read throws is passed on; the
  // position is then not advanced.
  void Fill(stream_in& source, unsigned count);
};

}  // namespace sdk::stream
