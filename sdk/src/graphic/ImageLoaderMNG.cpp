/*
 * Walks the MNG chunk list once, when the loader is built, and records one layer per embedded PNG
 * image. ReadChunkHeader stores each chunk's length and type in m_length and m_type, and the Scan
 * handlers read those fields. Each IHDR starts the current layer, DEFI, FRAM and tEXt fill it in,
 * and IEND files it in m_layers. Scan then jumps to the next chunk whatever the handler read, so a
 * handler may stop early. LayerLoad later seeks to a layer's recorded position and hands the
 * stream to the PNG decoder.
 */
#include "graphic/ImageLoaderMNG.h"

#include <cstdint>
#include <stdexcept>

#include "graphic/BigEndian.h"
#include "graphic/ImageLoaderPNG.h"

namespace sdk::graphic {
namespace {

using be::ReadI32;
using be::ReadU8;

// ASCII-only, case-blind match; a prefix is not a match, because both strings must end at the same
// index.
bool EqualsNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && b[i] == 0;
}

}  // namespace

ImageLoaderMNG::ImageLoaderMNG(sdk::stream::stream_in& stream) : m_stream(&stream) { Scan(); }

bool ImageLoaderMNG::s_Check(sdk::stream::stream_in& stream) {
  stream.SetPos(0);
  std::uint32_t word = 0;
  stream.Read(&word, 4);
  if (sdk::stream::Swap32(word) != 0x8A4D4E47u) return false;
  word = 0;
  stream.Read(&word, 4);
  return sdk::stream::Swap32(word) == 0x0D0A1A0Au;
}

void ImageLoaderMNG::ReadChunkHeader() {
  m_length = ReadI32(*m_stream);
  char type[4] = {0, 0, 0, 0};
  m_stream->Read(type, 4);
  m_type.assign(type, 4);
}

void ImageLoaderMNG::Scan() {
  if (!s_Check(*m_stream)) throw std::runtime_error("ImageLoaderMNG::Scan:96");
  ReadChunkHeader();
  if (m_type != "MHDR") throw std::runtime_error("ImageLoaderMNG::Scan:101");
  if (m_length < 13) throw std::runtime_error("ImageLoaderMNG::Scan:102");
  // Taken before width and height are read, since those reads move the position; the data length
  // plus the 4-byte CRC gives the next chunk's header.
  long long next = static_cast<long long>(m_stream->GetPos()) + m_length + 4;
  m_file.width = ReadI32(*m_stream);
  m_file.height = ReadI32(*m_stream);
  // Position, length and CRC together can exceed the int range even when the length itself is
  // positive.
  if (next > INT32_MAX) throw std::runtime_error("ImageLoaderMNG::Scan:112");
  m_stream->SetPos(static_cast<int>(next));

  while (m_stream->GetRemain() != 0) {
    ReadChunkHeader();
    // MEND ends the scan whatever its length says.
    if (m_type == "MEND") break;
    // A negative length would step backwards and could loop for ever.
    if (m_length < 0) throw std::runtime_error("ImageLoaderMNG::Scan:112");
    // Same rule as for MHDR: the handler's reads do not matter, because the stream is set to this
    // position after the handler.
    next = static_cast<long long>(m_stream->GetPos()) + m_length + 4;
    if (next > INT32_MAX) throw std::runtime_error("ImageLoaderMNG::Scan:112");
    if (m_type == "IHDR") ScanIHDR();
    else if (m_type == "IEND") ScanIEND();
    else if (m_type == "DEFI") ScanDEFI();
    else if (m_type == "FRAM") ScanFRAM();
    else if (m_type == "tEXt") ScanText();
    m_stream->SetPos(static_cast<int>(next));
  }
}

void ImageLoaderMNG::ScanIHDR() {
  // The two 4-byte fields just read, length and type, are stepped back over, so the PNG decoder
  // later starts at this IHDR's length field.
  m_current.position = m_stream->GetPos() - 8;
  m_current.width = ReadI32(*m_stream);
  m_current.height = ReadI32(*m_stream);
}

void ImageLoaderMNG::ScanIEND() {
  m_layers.push_back(m_current);
  // Reset after the push, so DEFI, FRAM and tEXt chunks seen after this IEND fill in the next
  // layer.
  m_current = info_t();
}

void ImageLoaderMNG::ScanDEFI() {
  if (m_length < 8) return;
  m_stream->Seek(4);  // object id, do-not-show and concrete flags
  m_current.x = ReadI32(*m_stream);
  // The y offset exists only in a DEFI of 12 bytes or more; a shorter chunk
  // would otherwise lend y the checksum bytes.
  if (m_length >= 12) m_current.y = ReadI32(*m_stream);
}

// When limit bytes pass with no NUL, terminated stays false and the partial text is returned.
std::string ImageLoaderMNG::ReadKeyword(int limit, bool& terminated) {
  std::string text;
  terminated = false;
  while (static_cast<int>(text.size()) < limit) {
    const unsigned char c = ReadU8(*m_stream);
    if (c == 0) {
      terminated = true;
      break;
    }
    text.push_back(static_cast<char>(c));
  }
  return text;
}

void ImageLoaderMNG::ScanFRAM() {
  if (m_length < 8) return;
  m_stream->Seek(1);  // framing mode
  bool terminated = false;
  // The limit is one less than the chunk length because the framing-mode byte has been read.
  const long long n = static_cast<long long>(ReadKeyword(m_length - 1, terminated).size());
  if (!terminated) return;
  // Layout after the name's NUL: change-delay flag, three more change flags,
  // then the 4-byte delay; it is taken only when it lies inside the chunk.
  if (n + 10 > m_length) return;
  const unsigned char changeDelay = ReadU8(*m_stream);
  if (changeDelay == 0) return;
  m_stream->Seek(3);
  m_current.delay = ReadI32(*m_stream);
}

void ImageLoaderMNG::ScanText() {
  bool terminated = false;
  const std::string keyword = ReadKeyword(m_length, terminated);
  // The 1 is the keyword's NUL; for a 10-byte chunk keyed "Title" this leaves 4 text bytes. An
  // unterminated keyword that fills the chunk gives -1.
  const long long remain = static_cast<long long>(m_length) - static_cast<long long>(keyword.size()) - 1;
  if (remain < 0) return;
  // Checked against the stream before the text is allocated.
  if (remain > m_stream->GetRemain()) throw std::runtime_error("ImageLoaderMNG::ScanText:160");
  std::string text(static_cast<std::size_t>(remain), '\0');
  if (remain > 0) m_stream->Read(text.data(), static_cast<unsigned>(remain));
  if (EqualsNoCase(keyword, "title")) m_current.title = text;
  else if (EqualsNoCase(keyword, "comment")) m_current.comment = text;
}

void ImageLoaderMNG::Load(Image& image, ImageInfo& info) {
  image.Release();
  // Only the MHDR width and height were set in m_file, and the slice drops its position field.
  info = static_cast<const ImageInfo&>(m_file);
}

int ImageLoaderMNG::LayerCount() { return static_cast<int>(m_layers.size()); }

void ImageLoaderMNG::LayerLoad(int index, Image& image) {
  if (index < 0 || index >= LayerCount()) throw std::logic_error("ImageLoaderMNG::LayerLoad:73");
  LoadImage(m_layers[static_cast<std::size_t>(index)], image);
}

void ImageLoaderMNG::LayerInfo(int index, ImageInfo& info) {
  if (index < 0 || index >= LayerCount()) throw std::logic_error("ImageLoaderMNG::LayerInfo:85");
  info = static_cast<const ImageInfo&>(m_layers[static_cast<std::size_t>(index)]);
}

void ImageLoaderMNG::LoadImage(const info_t& layer, Image& image) {
  // A layer closed by an IEND with no IHDR before it still holds position 0.
  if (layer.position == 0) throw std::logic_error("ImageLoaderMNG::LoadImage:239");
  m_stream->SetPos(layer.position);
  ImageInfo ignored;
  ImageLoaderPNG::s_LoadPNG(*m_stream, image, ignored);
}

}  // namespace sdk::graphic
