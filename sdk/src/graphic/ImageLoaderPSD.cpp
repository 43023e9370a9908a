/*
 * Reads a PSD header, an indexed-colour palette, and the composite image's channel layout once, at
 * construction. The image resources and the layer section are stepped over, with ScanLayer run on
 * a non-empty layer section. For each channel the loader keeps, Scan records where its row table
 * and its data begin and how many bytes its data takes. Load copies the composite info and hands
 * that layout to Decode.
 */
#include "graphic/ImageLoaderPSD.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "graphic/BigEndian.h"

namespace sdk::graphic {

ImageLoaderPSD::ImageLoaderPSD(sdk::stream::stream_in& stream) : m_stream(&stream) { Scan(); }

bool ImageLoaderPSD::s_Check(sdk::stream::stream_in& stream) {
  stream.SetPos(0);
  char magic[4] = {0, 0, 0, 0};
  stream.Read(magic, 4);
  return std::memcmp(magic, "8BPS", 4) == 0;
}

void ImageLoaderPSD::Scan() {
  sdk::stream::stream_in& s = *m_stream;
  if (!s_Check(s)) throw std::runtime_error("ImageLoaderPSD::Scan:98");
  if (be::ReadU16(s) != 1) throw std::runtime_error("ImageLoaderPSD::Scan:103");
  // These are the format's six reserved bytes between the version and the channel count.
  s.Seek(6);
  const int channelCount = be::ReadU16(s);
  const int height = be::ReadI32(s);
  const int width = be::ReadI32(s);
  const int depth = be::ReadU16(s);
  const int mode = be::ReadU16(s);

  m_composite.width = width;
  m_composite.height = height;
  m_composite.x = 0;
  m_composite.y = 0;
  if (depth != 8) throw std::runtime_error("ImageLoaderPSD::Scan:123");
  if (mode == 0) throw std::runtime_error("ImageLoaderPSD::Scan:124");
  if (mode >= 4) throw std::runtime_error("ImageLoaderPSD::Scan:125");
  m_colorMode = static_cast<std::uint8_t>(mode);
  // Only an RGB file (mode 3) has three colour channels; an indexed file (mode 2) has one, but its
  // palette yields 3 output bytes per pixel.
  m_colorChannels = mode == 3 ? 3 : 1;
  m_colorBytes = (mode == 3 || mode == 2) ? 3 : 1;
  // Channels past the transparency channel are never read, so only the
  // colour channels and the one after them get a record: a header's count of
  // 65535 costs no megabyte of records.
  const int kept = std::min(channelCount, m_colorChannels + 1);
  m_composite.channels.resize(static_cast<std::size_t>(kept));

  const int colourDataLength = be::ReadI32(s);
  // An indexed file must carry its palette, exactly 3 × 256 bytes, and other modes must carry
  // none.
  if (colourDataLength <= 0) {
    if (mode == 2) throw std::runtime_error("ImageLoaderPSD::Scan:145");
  } else {
    if (mode != 2) throw std::runtime_error("ImageLoaderPSD::Scan:136");
    if (colourDataLength != 768) throw std::runtime_error("ImageLoaderPSD::Scan:137");
    m_red.resize(256);
    m_green.resize(256);
    m_blue.resize(256);
    s.Read(m_red.data(), 256);
    s.Read(m_green.data(), 256);
    s.Read(m_blue.data(), 256);
  }

  const int resourcesLength = be::ReadI32(s);
  if (resourcesLength > 0) s.Seek(resourcesLength);

  // A negative section length would move the scan backwards.
  const int layerSectionLength = be::ReadI32(s);
  if (layerSectionLength < 0) throw std::runtime_error("ImageLoaderPSD::Scan:152");
  // The section runs from just after its length field, and SetPos moves there whatever ScanLayer
  // read.
  const long long sectionEnd = static_cast<long long>(s.GetPos()) + layerSectionLength;
  if (sectionEnd > INT32_MAX) throw std::runtime_error("ImageLoaderPSD::Scan:152");
  if (layerSectionLength > 0) ScanLayer();
  s.SetPos(static_cast<int>(sectionEnd));

  const int compression = be::ReadU16(s);
  if (compression != 0 && compression != 1) throw std::runtime_error("ImageLoaderPSD::Scan:167");

  std::vector<std::uint16_t> table;
  // With RLE (compression 1) the row tables of every channel come before any pixel data, so the
  // data start is known only after all the tables are read.
  for (int i = 0; i < channelCount; ++i) {
    if (i >= kept) {
      // The row-length tables of the channels left out are still walked.
      if (compression == 1) be::ReadU16Table(s, height, table);
      continue;
    }
    info_t::channel_t& c = m_composite.channels[static_cast<std::size_t>(i)];
    // The one record after the colour channels holds the transparency channel, marked with id
    // 65535.
    c.id = i < m_colorChannels ? i : 65535;
    long long length = 0;
    if (compression == 0) {
      c.rowTablePosition = 0;
      // Raw data is one byte per pixel at depth 8; row-table position 0 marks a channel as
      // uncompressed.
      if (width > 0 && height > 0) length = static_cast<long long>(width) * height;
    } else {
      c.rowTablePosition = s.GetPos();
      be::ReadU16Table(s, height, table);
      for (std::uint16_t n : table) length += n;
    }
    if (length > INT32_MAX) throw std::runtime_error("ImageLoaderPSD::Scan:180");
    c.length = static_cast<int>(length);
  }

  // The kept channels' data lies back to back after the tables: two 100-byte channels from
  // position 500 start at 500 and 600.
  long long position = s.GetPos();
  for (info_t::channel_t& c : m_composite.channels) {
    if (position > INT32_MAX) throw std::runtime_error("ImageLoaderPSD::Scan:180");
    c.dataPosition = static_cast<int>(position);
    position += c.length;
  }
}

// Every info field is overwritten; x, y and delay are always 0 for the composite.
void ImageLoaderPSD::Load(Image& image, ImageInfo& info) {
  info.title = m_composite.title;
  info.comment = m_composite.comment;
  info.mode = m_composite.mode;
  info.width = m_composite.width;
  info.height = m_composite.height;
  info.x = 0;
  info.y = 0;
  info.delay = 0;
  Decode(m_composite, image);
}

}  // namespace sdk::graphic
