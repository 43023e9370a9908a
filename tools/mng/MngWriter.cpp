/*
 * Serialises image layers into MNG bytes. WriteMng first validates everything through Check. It
 * then emits the signature, an MHDR chunk, and for each layer DEFI, FRAM, optional tEXt chunks and
 * an embedded PNG, closing with MEND. Every chunk is framed by PutChunk with a big-endian length
 * and a zlib CRC. WriteMngFile renders into memory, writes a temporary file beside the target and
 * renames it over the target, removing the temporary file on failure.
 */
#include "MngWriter.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "graphic/ImageSaverPNG.h"
#include "stream/StreamBuffer.h"

namespace mng {
namespace {

using Bytes = std::vector<unsigned char>;

// Most significant byte first, e.g. 0x01020304 becomes 01 02 03 04.
void PutBE32(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v >> 24));
  out.push_back(static_cast<unsigned char>(v >> 16));
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

// length, type, data, CRC over type and data
void PutChunk(sdk::stream::stream_out& stream, const char (&type)[5], const Bytes& data) {
  Bytes out;
  PutBE32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers type and data but not the 4-byte length, hence the offset of 4 and the size of
  // data plus 4.
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + 4, static_cast<uInt>(data.size() + 4));
  PutBE32(out, static_cast<std::uint32_t>(crc));
  stream.Write(out.data(), static_cast<unsigned>(out.size()));
}

void PutText(sdk::stream::stream_out& stream, const std::string& key, const std::string& text) {
  // Keyword, NUL separator, then text; Check rejects NUL in titles and comments, so the separator
  // is unambiguous.
  Bytes data(key.begin(), key.end());
  data.push_back(0);
  data.insert(data.end(), text.begin(), text.end());
  PutChunk(stream, "tEXt", data);
}

// Runs before any byte is written, so a bad argument leaves the stream untouched.
void Check(int width, int height, const std::vector<sdk::graphic::ImageSet>& layers) {
  if (width < 1 || height < 1) throw std::runtime_error("mng::WriteMng: frame size below 1");
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const auto& layer = layers[i];
    const std::string where = " (layer " + std::to_string(i) + ")";
    if (!layer.image.IsValid()) throw std::runtime_error("mng::WriteMng: empty image" + where);
    if (layer.info.title.find('\0') != std::string::npos || layer.info.comment.find('\0') != std::string::npos)
      throw std::runtime_error("mng::WriteMng: NUL byte in a title or comment" + where);
  }
}

}  // namespace

void WriteMng(sdk::stream::stream_out& stream, int width, int height,
              const std::vector<sdk::graphic::ImageSet>& layers, std::uint32_t ticksPerSecond) {
  Check(width, height, layers);
  static const unsigned char signature[8] = {0x8A, 0x4D, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  stream.Write(signature, sizeof signature);

  Bytes mhdr;
  // Check guarantees at least 1, so these casts keep the value.
  PutBE32(mhdr, static_cast<std::uint32_t>(width));
  PutBE32(mhdr, static_cast<std::uint32_t>(height));
  PutBE32(mhdr, ticksPerSecond);
  PutBE32(mhdr, 0);  // nominal layer count: unspecified
  PutBE32(mhdr, 0);  // nominal frame count
  PutBE32(mhdr, 0);  // nominal play time
  PutBE32(mhdr, 1);  // simplicity profile: valid, nothing else promised
  PutChunk(stream, "MHDR", mhdr);

  for (const sdk::graphic::ImageSet& layer : layers) {
    Bytes defi = {0, 0, 0, 0};  // object 0, shown, concrete
    // Conversion to unsigned is modular, so a negative offset such as -1 is stored as 0xFFFFFFFF.
    PutBE32(defi, static_cast<std::uint32_t>(layer.info.x));
    PutBE32(defi, static_cast<std::uint32_t>(layer.info.y));
    PutChunk(stream, "DEFI", defi);

    // Framing mode 1, empty subframe name, default delay changed for good.
    Bytes fram = {1, 0, 2, 0, 0, 0};
    // Stored as given in file ticks, e.g. a delay of 100 at 1000 ticks per second.
    PutBE32(fram, static_cast<std::uint32_t>(layer.info.delay));
    PutChunk(stream, "FRAM", fram);

    if (!layer.info.title.empty()) PutText(stream, "title", layer.info.title);
    if (!layer.info.comment.empty()) PutText(stream, "comment", layer.info.comment);

    // The embedded image is a PNG file without its 8-byte signature.
    sdk::stream::buffer_io png;
    sdk::graphic::ImageSaverPNG(png).Save(layer.image, sdk::graphic::ImageInfo());
    // Drops the first 8 bytes of the buffered PNG, its signature, so only its chunks follow the
    // FRAM.
    stream.Write(png.bytes.data() + 8, static_cast<unsigned>(png.bytes.size() - 8));
  }
  // An empty payload gives a 12-byte chunk: zero length, type and CRC.
  PutChunk(stream, "MEND", {});
}

void WriteMngFile(const std::filesystem::path& path, int width, int height,
                  const std::vector<sdk::graphic::ImageSet>& layers, std::uint32_t ticksPerSecond) {
  sdk::stream::buffer_io buffer;
  // Built fully in memory first, so any exception from WriteMng happens before a file is touched.
  WriteMng(buffer, width, height, layers, ticksPerSecond);

  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(buffer.bytes.data()), static_cast<std::streamsize>(buffer.bytes.size()));
    // Flushing before the state check makes buffered write errors show up here.
    out.flush();
    if (!out) {
      // Closed before removal so the handle is released.
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      throw std::runtime_error("mng::WriteMngFile: cannot write " + temp.string());
    }
  }
  std::error_code error;
  // The error_code overload lets a failed rename be cleaned up here instead of throwing past the
  // temporary file.
  std::filesystem::rename(temp, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw std::runtime_error("mng::WriteMngFile: cannot rename to " + path.string() + ": " + error.message());
  }
}

}  // namespace mng
