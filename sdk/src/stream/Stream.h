// The byte-stream interface of the system.
//
// Positions and sizes are signed 32-bit byte counts from the start of the
// stream; byte counts of Read/Write are unsigned 32-bit. Multi-byte values pass
// through Read/Write in the machine's order (little-endian); convert big-endian
// fields with Swap16/Swap32.
//
// Streams are made as local or member objects and handed on by reference as
// stream_in&, stream_out& or stream_base&; they are never deleted through these
// interfaces (their destructors are protected).
#pragma once

#include <cstdint>
#include <string>

namespace sdk::stream {

class stream_base {
 public:
  virtual int GetSize() = 0;            // total size in bytes
  virtual int GetRemain() = 0;          // size minus position
  virtual int GetPos() = 0;             // position from the start
  virtual void Seek(int offset) = 0;    // moves the position by a signed offset
  virtual void SetPos(int position) = 0;  // sets the position from the start

 protected:
  ~stream_base() = default;
};

class stream_in : public virtual stream_base {
 public:
  // Copies `count` bytes from the position to `destination` and advances by
  // `count`: the whole count or an exception.
  virtual void Read(void* destination, unsigned count) = 0;

 protected:
  ~stream_in() = default;
};

class stream_out : public virtual stream_base {
 public:
  // Writes `count` bytes at the position and advances by `count`: the whole
  // count or an exception.
  virtual void Write(const void* source, unsigned count) = 0;

 protected:
  ~stream_out() = default;
};

// The value with its two bytes exchanged (0x1234 -> 0x3412).
inline std::uint16_t Swap16(std::uint16_t value) {
  return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

// The value with its four bytes reversed (0x12345678 -> 0x78563412).
inline std::uint32_t Swap32(std::uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) |
         (value << 24);
}

// Reads one length byte L (0..255), then L bytes; zero bytes stay in the string.
// Passes on the exceptions of Read (nothing is returned then).
std::string ReadString(stream_in& stream);

// Writes the length L (the text's length, at most 255) as one byte, then the
// first L bytes of the text. A longer text is cut to its first 255 bytes.
void WriteString(stream_out& stream, const std::string& text);

}  // namespace sdk::stream
