/*
 * An in-memory stream in which reads and writes share one position into the public vector. Writes
 * append at the end, overwrite in the middle and grow the vector when needed. Reads, Seek and
 * SetPos stay within its current length.
 */
#include "stream/StreamBuffer.h"

#include <climits>
#include <cstring>
#include <stdexcept>

namespace sdk::stream {

int buffer_io::GetSize() { return static_cast<int>(bytes.size()); }
int buffer_io::GetRemain() { return GetSize() - position_; }
int buffer_io::GetPos() { return position_; }

void buffer_io::Seek(int offset) {
  // Summed in 64 bits so that a large offset cannot overflow int before the range check, e.g.
  // position 10 plus offset INT_MAX.
  const long long target = static_cast<long long>(position_) + offset;
  if (target < 0 || target > GetSize()) throw std::runtime_error("buffer_io::Seek:24");
  position_ = static_cast<int>(target);
}

void buffer_io::SetPos(int position) {
  if (position < 0 || position > GetSize()) throw std::runtime_error("buffer_io::SetPos:36");
  position_ = position;
}

void buffer_io::Read(void* destination, unsigned count) {
  // The owner may shrink `bytes` directly: check the position as well.
  if (position_ > GetSize() || count > static_cast<unsigned>(GetSize() - position_))
    throw std::runtime_error("buffer_io::Read:47");
  if (count) std::memcpy(destination, bytes.data() + position_, count);
  position_ += static_cast<int>(count);
}

void buffer_io::Write(const void* source, unsigned count) {
  // Computed in 64 bits: position INT_MAX-1 with count 4 gives INT_MAX+3, which is refused before
  // any byte moves.
  const unsigned long long end = static_cast<unsigned long long>(position_) + count;
  if (end > INT_MAX) throw std::length_error("buffer_io::Write:60");
  const auto* from = static_cast<const unsigned char*>(source);
  if (static_cast<std::size_t>(position_) == bytes.size()) {
    bytes.insert(bytes.end(), from, from + count);  // appended, not zero-filled first
  } else {
    // When the owner has shrunk the vector below the position, resize zero-fills the gap as well
    // as the new tail before the copy.
    if (end > bytes.size()) bytes.resize(static_cast<std::size_t>(end), 0);
    if (count) std::memcpy(bytes.data() + position_, from, count);
  }
  position_ = static_cast<int>(end);
}

}  // namespace sdk::stream
