// A growable byte buffer for reading and writing.
#pragma once

#include <vector>

#include "stream/Stream.h"

namespace sdk::stream {

class buffer_io : public stream_in, public stream_out {
 public:
  buffer_io() = default;  // empty vector, position 0
  virtual ~buffer_io() = default;

  // Bad reads throw "buffer_io::Read:47" and read nothing.
  void Read(void* destination, unsigned count) override;

  int GetSize() override;    // length of `bytes`
  int GetRemain() override;  // length minus position
  int GetPos() override;
  // New position below 0 or above the length: "buffer_io::Seek:24".
  void Seek(int offset) override;
  // Position below 0 or above the length: "buffer_io::SetPos:36".
  void SetPos(int position) override;

  // Writes at the position, first growing the vector (new bytes 0) when the
  // write passes its end; writing in the middle overwrites. A size past the
  // 32-bit signed range throws std::length_error "buffer_io::Write:60" and
  // writes nothing.
  void Write(const void* source, unsigned count) override;

  // The written bytes; the owner reads them directly (GetSize() bytes).
  std::vector<unsigned char> bytes;

 private:
  int position_ = 0;  // 0..bytes.size()
};

}  // namespace sdk::stream
