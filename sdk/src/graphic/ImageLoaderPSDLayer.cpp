// Layer section, record decoding and PackBits of the PSD decoder.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "graphic/BigEndian.h"
#include "graphic/ImageLoaderPSD.h"
#include "stream/StreamMemory.h"

namespace sdk::graphic {
namespace {

// Smallest layer record: rectangle, channel count, blend signature and key,
// opacity/clipping/flags/filler and the extra data length.
constexpr long long kMinLayerRecord = 16 + 2 + 4 + 4 + 4 + 4;
constexpr long long kChannelEntry = 6;

// Fewest packed bytes that can fill a row: a run header and its value per
// 128 pixels.
long long MinPackedRow(int width) { return 2 * ((width + 127LL) / 128); }

int ToPosition(long long position, const char* where) {
  if (position < 0 || position > INT_MAX) throw std::runtime_error(where);
  return static_cast<int>(position);
}

}  // namespace

void ImageLoaderPSD::ScanLayer() {
  sdk::stream::stream_in& s = *m_stream;
  // A layer info length of 0 means the section holds no layers (its count
  // field is absent).
  if (be::ReadU32(s) == 0) return;
  const int count = std::abs(static_cast<int>(be::ReadI16(s)));
  if (count * kMinLayerRecord > s.GetRemain()) throw std::runtime_error("ImageLoaderPSD::ScanLayer:210");
  m_layers.assign(static_cast<std::size_t>(count), info_t());
  for (info_t& record : m_layers) ScanLayerInfo(record);

  for (info_t& record : m_layers) {
    for (info_t::channel_t& c : record.channels) {
      const long long start = s.GetPos();
      const int compression = be::ReadU16(s);
      if (compression != 0 && compression != 1) throw std::runtime_error("ImageLoaderPSD::ScanLayer:225");
      if (compression == 0) {
        c.rowTablePosition = 0;
      } else {
        c.rowTablePosition = s.GetPos();
      }
      // The packed rows follow the row-length table. A table that the
      // rectangle makes run past the end leaves the data position at the end:
      // that layer alone fails to decode, the file still opens.
      const long long table = compression == 1 && record.height > 0 ? 2LL * record.height : 0;
      c.dataPosition = static_cast<int>(std::min<long long>(s.GetPos() + table, s.GetSize()));
      // A negative length would step backwards.
      if (c.length < 0) throw std::runtime_error("ImageLoaderPSD::ScanLayer:230");
      s.SetPos(ToPosition(start + c.length, "ImageLoaderPSD::ScanLayer:230"));
    }
  }
}

void ImageLoaderPSD::ScanLayerInfo(info_t& record) {
  sdk::stream::stream_in& s = *m_stream;
  const long long top = be::ReadI32(s);
  const long long left = be::ReadI32(s);
  const long long bottom = be::ReadI32(s);
  const long long right = be::ReadI32(s);
  const long long width = right - left, height = bottom - top;
  record.x = static_cast<int>(left);
  record.y = static_cast<int>(top);
  // A rectangle whose sides do not fit 32 bits is kept as an empty layer: it
  // fails to load alone, and the file keeps its other layers and composite.
  if (width < INT_MIN || width > INT_MAX || height < INT_MIN || height > INT_MAX) {
    record.width = record.height = 0;
  } else {
    record.width = static_cast<int>(width);
    record.height = static_cast<int>(height);
  }

  const int channelCount = be::ReadU16(s);
  if (channelCount * kChannelEntry > s.GetRemain()) throw std::runtime_error("ImageLoaderPSD::ScanLayer:210");
  record.channels.resize(static_cast<std::size_t>(channelCount));
  for (info_t::channel_t& c : record.channels) {
    const int id = be::ReadU16(s);
    c.length = be::ReadI32(s);
    if (id == 0xFFFF) c.id = 65535;
    else if (id < m_colorChannels) c.id = id;
    else c.id = -1;
  }

  char signature[4] = {0, 0, 0, 0};
  s.Read(signature, 4);
  if (std::memcmp(signature, "8BIM", 4) != 0) throw std::runtime_error("ImageLoaderPSD::ScanLayerInfo:271");
  char key[4] = {0, 0, 0, 0};
  s.Read(key, 4);
  record.mode.assign(key, 4);
  unsigned char unused[4];  // opacity, clipping, flags, filler
  s.Read(unused, 4);

  const int extraLength = be::ReadI32(s);
  if (extraLength < 0) throw std::runtime_error("ImageLoaderPSD::ScanLayerInfo:280");
  const int recordEnd = ToPosition(static_cast<long long>(s.GetPos()) + extraLength, "ImageLoaderPSD::ScanLayerInfo:280");
  const int maskLength = be::ReadI32(s);
  if (maskLength < 0) throw std::runtime_error("ImageLoaderPSD::ScanLayerInfo:280");
  s.Seek(maskLength);
  const int rangesLength = be::ReadI32(s);
  if (rangesLength < 0) throw std::runtime_error("ImageLoaderPSD::ScanLayerInfo:280");
  s.Seek(rangesLength);

  const int nameLength = be::ReadU8(s);
  char name[258] = {};
  const unsigned padded = static_cast<unsigned>((nameLength + 3) / 4 * 4);
  s.Read(name, padded);
  record.title.assign(name, static_cast<std::size_t>(nameLength));
  s.SetPos(recordEnd);
}

int ImageLoaderPSD::LayerCount() { return static_cast<int>(m_layers.size()); }

void ImageLoaderPSD::LayerLoad(int index, Image& image) {
  if (index < 0 || index >= LayerCount()) throw std::logic_error("ImageLoaderPSD::LayerLoad:75");
  Decode(m_layers[static_cast<std::size_t>(index)], image);
}

void ImageLoaderPSD::LayerInfo(int index, ImageInfo& info) {
  if (index < 0 || index >= LayerCount()) throw std::logic_error("ImageLoaderPSD::LayerInfo:87");
  const info_t& record = m_layers[static_cast<std::size_t>(index)];
  info.title = record.title;
  info.comment = record.comment;
  info.mode = record.mode;
  info.width = record.width;
  info.height = record.height;
  info.x = record.x;
  info.y = record.y;
  info.delay = record.delay;
}

void ImageLoaderPSD::ReadRowTables(const info_t& record, std::vector<std::uint16_t>& rowLengths) {
  sdk::stream::stream_in& s = *m_stream;
  const long long size = s.GetSize();
  const long long height = record.height;
  const long long plane = static_cast<long long>(record.width) * height;
  const long long packedFloor = height * MinPackedRow(record.width);
  long long first = size;  // where the first channel's bytes start
  long long claimed = 0;   // bytes the channels need together
  auto claim = [&](long long start, long long bytes) {
    if (start + bytes > size) throw std::runtime_error("ImageLoaderPSD::Decode:300");
    first = std::min(first, start);
    claimed += bytes;
  };
  // What each channel needs at least, before a byte is read.
  for (const info_t::channel_t& c : record.channels) {
    if (c.id == -1) continue;
    if (c.rowTablePosition == 0) claim(c.dataPosition, plane);
    else claim(c.rowTablePosition, 2 * height + packedFloor);
  }
  // No channel feeds the image, or channels that overlap would each decode the
  // same bytes again.
  if (claimed == 0 || claimed > size - first) throw std::runtime_error("ImageLoaderPSD::Decode:300");

  rowLengths.clear();
  std::vector<std::uint16_t> table;
  for (const info_t::channel_t& c : record.channels) {
    if (c.id == -1 || c.rowTablePosition == 0) continue;
    s.SetPos(c.rowTablePosition);
    be::ReadU16Table(s, record.height, table);
    const long long rows = std::accumulate(table.begin(), table.end(), 0LL);
    if (rows < packedFloor) throw std::runtime_error("ImageLoaderPSD::Decode:300");
    claim(c.dataPosition, rows);
    claimed -= packedFloor;
    rowLengths.insert(rowLengths.end(), table.begin(), table.end());
  }
  if (claimed > size - first) throw std::runtime_error("ImageLoaderPSD::Decode:300");
}

void ImageLoaderPSD::Decode(const info_t& record, Image& image) {
  const bool alpha = std::any_of(record.channels.begin(), record.channels.end(),
                                 [](const info_t::channel_t& c) { return c.id == 65535; });
  const int depth = m_colorBytes + (alpha ? 1 : 0);
  sdk::stream::stream_in& s = *m_stream;
  std::vector<std::uint16_t> rowLengths;
  if (record.width >= 1 && record.height >= 1) ReadRowTables(record, rowLengths);
  image.Create(depth, record.width, record.height);

  const int width = record.width;
  const int height = record.height;
  const std::size_t stride = static_cast<std::size_t>(image.Stride());
  std::vector<unsigned char> row(static_cast<std::size_t>(width), 0);
  std::vector<unsigned char> packed;
  const std::uint16_t* lengths = rowLengths.data();

  for (const info_t::channel_t& c : record.channels) {
    if (c.id == -1) continue;
    unsigned char* destination = image.Data();
    if (c.rowTablePosition == 0) {
      s.SetPos(c.dataPosition);
      for (int y = 0; y < height; ++y, destination += stride) {
        s.Read(row.data(), static_cast<unsigned>(width));
        PutChannel(destination, row.data(), depth, width, c.id);
      }
    } else {
      s.SetPos(c.dataPosition);
      packed.resize(*std::max_element(lengths, lengths + height));
      for (int y = 0; y < height; ++y, destination += stride) {
        const std::uint16_t n = *lengths++;
        s.Read(packed.data(), n);
        s_UnpackBits(row.data(), width, packed.data(), n);
        PutChannel(destination, row.data(), depth, width, c.id);
      }
    }
  }
}

void ImageLoaderPSD::PutChannel(unsigned char* destination, const unsigned char* row, int depth, int width, int id) {
  const int base = depth > m_colorBytes ? 1 : 0;
  unsigned char* d = destination;
  if (id == 65535) {
    for (int x = 0; x < width; ++x, d += depth) d[0] = row[x];
  } else if (m_colorMode == 2) {
    for (int x = 0; x < width; ++x, d += depth) {
      const unsigned i = row[x];
      d[base] = m_blue[i];
      d[base + 1] = m_green[i];
      d[base + 2] = m_red[i];
    }
  } else {
    // Greyscale: the one colour byte; RGB: red, green, blue go to bytes 2, 1, 0.
    const int offset = base + (m_colorMode == 3 ? 2 - id : 0);
    for (int x = 0; x < width; ++x, d += depth) d[offset] = row[x];
  }
}

void ImageLoaderPSD::s_UnpackBits(unsigned char* destination, int size, const unsigned char* packed, int packedSize) {
  sdk::stream::memory_in in(packed, packedSize);
  sdk::stream::memory_out out(destination, size);
  while (in.GetRemain() > 0 && out.GetRemain() > 0) {
    std::uint8_t byte = 0;
    in.Read(&byte, 1);
    const int header = static_cast<std::int8_t>(byte);
    if (header == -128) continue;
    if (header < 0) {
      std::uint8_t value = 0;
      in.Read(&value, 1);
      out.Fill(value, static_cast<unsigned>(1 - header));
    } else {
      out.Fill(in, static_cast<unsigned>(header + 1));
    }
  }
}

}  // namespace sdk::graphic
