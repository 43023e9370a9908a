/*
 * Length-prefixed strings: one count byte, then that many raw bytes, so a text written by
 * WriteString reads back through ReadString.
 */
#include "stream/Stream.h"

namespace sdk::stream {

std::string ReadString(stream_in& stream) {
  unsigned char length = 0;
  stream.Read(&length, 1);
  std::string text(length, '\0');
  stream.Read(text.data(), length);
  return text;
}

void WriteString(stream_out& stream, const std::string& text) {
  const unsigned char length = text.size() > 255 ? 255 : static_cast<unsigned char>(text.size());
  stream.Write(&length, 1);
  stream.Write(text.data(), length);
}

}  // namespace sdk::stream
