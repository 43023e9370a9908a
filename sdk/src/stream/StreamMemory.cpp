/*
 * Implements streams over a block the caller owns. stream_memory keeps the pointer, size and
 * position, and SetView resets all three. memory_in and memory_out copy bytes out of and into the
 * block, with the shared Fits check keeping every transfer inside it. Each transfer checks first,
 * then copies, then advances the position.
 */
#include "stream/StreamMemory.h"

#include <cstring>
#include <stdexcept>

namespace sdk::stream {
namespace {

// True when `count` bytes fit between `position` and `size` (0 <= position <= size).
bool Fits(int size, int position, unsigned count) {
  // size - position is 0 or more, so the unsigned cast is exact; with size 10 and position 7, a
  // count of 3 fits and a count of 4 does not.
  return count <= static_cast<unsigned>(size - position);
}

}  // namespace

int stream_memory::GetSize() { return size_; }
int stream_memory::GetRemain() { return size_ - position_; }
int stream_memory::GetPos() { return position_; }

void stream_memory::Seek(int offset) {
  const long long target = static_cast<long long>(position_) + offset;
  if (target < 0 || target > size_) throw std::runtime_error("stream_memory::Seek:21");
  position_ = static_cast<int>(target);
}

void stream_memory::SetPos(int position) {
  if (position < 0 || position > size_) throw std::runtime_error("stream_memory::SetPos:32");
  position_ = position;
}

void stream_memory::SetView(const void* data, int size) {
  if (size < 0 || (!data && size > 0)) throw std::logic_error("stream_memory::SetView:40");
  // const is cast away so that memory_out can write through the same pointer; memory_in only reads
  // through it.
  data_ = static_cast<unsigned char*>(const_cast<void*>(data));
  size_ = size;
  position_ = 0;
}

memory_in::memory_in(const void* data, int size) : stream_memory(data, size) {}

void memory_in::Read(void* destination, unsigned count) {
  if (!Fits(size_, position_, count)) throw std::runtime_error("memory_in::Read:42");
  if (count) std::memcpy(destination, data_ + position_, count);
  position_ += static_cast<int>(count);
}

memory_out::memory_out(void* data, int size) : stream_memory(data, size) {}

void memory_out::Write(const void* source, unsigned count) {
  if (!Fits(size_, position_, count)) throw std::runtime_error("memory_out::Write:54");
  if (count) std::memcpy(data_ + position_, source, count);
  position_ += static_cast<int>(count);
}

void memory_out::Fill(unsigned char value, unsigned count) {
  if (!Fits(size_, position_, count)) throw std::runtime_error("memory_out::Fill:66");
  if (count) std::memset(data_ + position_, value, count);
  position_ += static_cast<int>(count);
}

void memory_out::Fill(stream_in& source, unsigned count) {
  if (!Fits(size_, position_, count)) throw std::runtime_error("memory_out::Fill:77");
  // The position advances only after Read returns, so a throwing source leaves it unchanged.
  source.Read(data_ + position_, count);
  position_ += static_cast<int>(count);
}

}  // namespace sdk::stream
