#include "graphic/ImageLoaderBMP.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace sdk::graphic {
namespace {

std::uint32_t LE32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t LE16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Palette entries of an 8-bit file are read at most this many.
constexpr std::uint32_t kMaxPalette = 256;

// Moves the stream forward by count bytes (the stream refuses to pass its
// end); counts beyond the int range are refused here.
void Skip(sdk::stream::stream_in& stream, long long count) {
  if (count > INT32_MAX) throw std::runtime_error("ImageLoaderBMP::LoadInfo:140");
  if (count > 0) stream.Seek(static_cast<int>(count));
}

}  // namespace

ImageLoaderBMP::ImageLoaderBMP(sdk::stream::stream_in& stream) : m_stream(&stream) {}

bool ImageLoaderBMP::s_Check(sdk::stream::stream_in& stream) {
  stream.SetPos(0);
  char magic[2] = {0, 0};
  stream.Read(magic, 2);
  return magic[0] == 'B' && magic[1] == 'M';
}

void ImageLoaderBMP::LoadInfo(ImageInfo& info) {
  unsigned char file[14];
  m_stream->Read(file, sizeof file);
  const std::uint32_t dataOffset = LE32(file + 10);

  unsigned char header[40];
  m_stream->Read(header, sizeof header);
  const std::uint32_t headerSize = LE32(header + 0);
  const std::int32_t width = static_cast<std::int32_t>(LE32(header + 4));
  const std::int32_t height = static_cast<std::int32_t>(LE32(header + 8));
  const std::uint16_t planes = LE16(header + 12);
  const std::uint16_t bits = LE16(header + 14);
  const std::uint32_t compression = LE32(header + 16);
  const std::uint32_t coloursUsed = LE32(header + 32);

  if (headerSize < 40) throw std::runtime_error("ImageLoaderBMP::LoadInfo:121");
  if (planes != 1) throw std::runtime_error("ImageLoaderBMP::LoadInfo:122");
  if (compression != 0) throw std::runtime_error("ImageLoaderBMP::LoadInfo:123");
  if (bits < 8) throw std::runtime_error("ImageLoaderBMP::LoadInfo:124");
  // Only 8- and 24-bit rows are decoded; 16- and 32-bit files are refused
  // rather than read as if they were 24-bit.
  if (bits != 8 && bits != 24) throw std::runtime_error("ImageLoaderBMP::LoadInfo:125");
  if (height == INT32_MIN) throw std::runtime_error("ImageLoaderBMP::LoadInfo:126");

  info.width = width;
  info.height = height;
  if (height < 0) {
    info.height = -height;
    m_topDown = true;
  }

  std::uint32_t count = 0;
  if (bits == 8) count = coloursUsed == 0 ? 256 : coloursUsed;
  if (count > kMaxPalette) count = kMaxPalette;

  Skip(*m_stream, static_cast<long long>(headerSize) - 40);

  m_palette.clear();
  if (count != 0) {
    std::vector<tagRGBQUAD> quads(count);
    m_stream->Read(quads.data(), count * 4);
    m_palette.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
      m_palette[i] = tagRGBTRIPLE{quads[i].rgbBlue, quads[i].rgbGreen, quads[i].rgbRed};
  }

  // An offset beyond the int range would become a negative position.
  if (dataOffset > static_cast<std::uint32_t>(INT32_MAX)) throw std::runtime_error("ImageLoaderBMP::LoadInfo:150");
  m_stream->SetPos(static_cast<int>(dataOffset));
}

void ImageLoaderBMP::Load(Image& image, ImageInfo& info) {
  m_stream->SetPos(0);
  m_topDown = false;
  LoadInfo(info);
  const int width = info.width;
  const int height = info.height;
  if (width >= 1 && height >= 1) {
    // The rows must be in the stream before the image is made (the last
    // row's padding is skipped, and checked, like every other row's).
    const long long rowBytes = static_cast<long long>(width) * (m_palette.empty() ? 3 : 1);
    const long long padded = (rowBytes + 3) / 4 * 4;
    const long long remain = m_stream->GetRemain();
    if (rowBytes > remain || height - 1 > (remain - rowBytes) / padded)
      throw std::runtime_error("ImageLoaderBMP::Load:170");
  }
  image.Create(BGR, width, height);

  const int stride = image.Stride();
  int row = m_topDown ? 0 : height - 1;
  const int step = m_topDown ? 1 : -1;

  if (m_palette.empty()) {
    const int padding = 3 - (width * 3 - 1) % 4;
    for (int i = 0; i < height; ++i, row += step) {
      m_stream->Read(image.Data() + static_cast<std::size_t>(row) * stride, static_cast<unsigned>(stride));
      m_stream->Seek(padding);
    }
  } else {
    const int padding = 3 - (width - 1) % 4;
    const std::size_t entries = m_palette.size();
    std::vector<unsigned char> indices(static_cast<std::size_t>(width));
    for (int i = 0; i < height; ++i, row += step) {
      m_stream->Read(indices.data(), static_cast<unsigned>(width));
      m_stream->Seek(padding);
      unsigned char* out = image.Data() + static_cast<std::size_t>(row) * stride;
      for (int x = 0; x < width; ++x, out += 3) {
        const unsigned index = indices[static_cast<std::size_t>(x)];
        // An index past the palette reads as black.
        if (index < entries) {
          const tagRGBTRIPLE& c = m_palette[index];
          out[0] = c.rgbtBlue;
          out[1] = c.rgbtGreen;
          out[2] = c.rgbtRed;
        }
      }
    }
  }
}

}  // namespace sdk::graphic
