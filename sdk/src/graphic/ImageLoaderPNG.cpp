#include "graphic/ImageLoaderPNG.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "graphic/BigEndian.h"
#include "graphic/LibPngError.h"

namespace sdk::graphic {
namespace {

constexpr png_alloc_size_t kChunkMallocMax = 8u << 20;
// Deflate's largest expansion: a 258-byte match costs at least 2 bits, so one
// compressed byte yields at most 1032 bytes.
constexpr long long kMaxInflateRatio = 1032;

// Owns one decode's libpng read and info structures.
class cLibPng {
public:
  explicit cLibPng(libpng::ErrorState& errors) {
    m_read = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, libpng::OnError, libpng::OnWarning);
    if (m_read) m_info = png_create_info_struct(m_read);
  }
  ~cLibPng() { png_destroy_read_struct(&m_read, &m_info, nullptr); }
  cLibPng(const cLibPng&) = delete;
  cLibPng& operator=(const cLibPng&) = delete;

  png_structp read() const { return m_read; }
  png_infop info() const { return m_info; }

private:
  png_structp m_read = nullptr;
  png_infop m_info = nullptr;
};

// The stages below arm libpng's error return. They hold no object with a
// destructor, so a longjmp out of the library skips nothing.

bool ReadInfoStage(png_structp read, png_infop info) {
  if (setjmp(png_jmpbuf(read))) return false;
  png_set_bgr(read);
  png_set_swap_alpha(read);
  png_set_strip_16(read);
  png_set_expand(read);
  png_read_info(read, info);
  return true;
}

struct Header {
  png_uint_32 width, height;
  int bitDepth, colourType;
  png_int_32 offsetX, offsetY;
  int offsetUnit;
  png_uint_32 hasOffset;
  png_textp text;
  int textCount;
  png_uint_32 hasText;
  png_uint_32 hasTrns;
  png_uint_32 hasHeader;
  png_byte channels;  // samples per pixel as stored (palette 1)
};

bool QueryStage(png_structp read, png_infop info, Header* h) {
  if (setjmp(png_jmpbuf(read))) return false;
  h->offsetX = h->offsetY = 0;
  h->offsetUnit = 0;
  h->hasOffset = png_get_oFFs(read, info, &h->offsetX, &h->offsetY, &h->offsetUnit);
  h->text = nullptr;
  h->textCount = 0;
  h->hasText = png_get_text(read, info, &h->text, &h->textCount);
  h->hasHeader = png_get_IHDR(read, info, &h->width, &h->height, &h->bitDepth, &h->colourType,
                              nullptr, nullptr, nullptr);
  h->hasTrns = png_get_valid(read, info, PNG_INFO_tRNS);
  h->channels = png_get_channels(read, info);
  return true;
}

// Bytes per row that libpng will deliver, after the transforms.
bool RowBytesStage(png_structp read, png_infop info, png_size_t* rowBytes) {
  if (setjmp(png_jmpbuf(read))) return false;
  png_set_interlace_handling(read);
  png_read_update_info(read, info);
  *rowBytes = png_get_rowbytes(read, info);
  return true;
}

bool ReadImageStage(png_structp read, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(read))) return false;
  png_read_image(read, rows);
  png_read_end(read, info);
  return true;
}

// Walks the chunk headers from the stream's position to IEND and refuses a
// chunk other than IDAT whose data and CRC run past the end of the stream:
// libpng allocates such a chunk whole before reading it (its size limit is
// only a warning). IDAT is streamed, so a short one still yields the rows
// read so far and the stream's own error. Returns the IDAT data bytes the
// stream holds (a short IDAT counted up to the stream's end). The position
// is restored.
long long CheckChunkLengths(sdk::stream::stream_in& stream) {
  const int start = stream.GetPos();
  long long idatBytes = 0;
  while (stream.GetRemain() >= 8) {
    const std::uint32_t length = be::ReadU32(stream);
    char type[4];
    stream.Read(type, 4);
    const long long rest = static_cast<long long>(length) + 4;
    const bool idat = std::memcmp(type, "IDAT", 4) == 0;
    if (rest > stream.GetRemain()) {
      if (!idat) throw std::runtime_error("ImageLoaderPNG::s_LoadPNG:175");
      idatBytes += stream.GetRemain();
      break;
    }
    if (idat) idatBytes += length;
    if (std::memcmp(type, "IEND", 4) == 0) break;
    stream.Seek(static_cast<int>(rest));
  }
  stream.SetPos(start);
  return idatBytes;
}

// True when idatBytes of compressed data can inflate to the image data the
// header declares. Each pixel is stored once (interlaced or not) and every
// stored row holds at least floor(width * bits per pixel / 8) bytes, so that
// times the height is a floor on the inflated size; libpng fails an image
// whose data runs out, so one that cannot fit is bad data from the start.
bool DataCanFill(const Header& h, long long idatBytes) {
  if (h.height == 0) return true;
  const long long rowBytes = static_cast<long long>(h.width) * h.channels * h.bitDepth / 8;
  return rowBytes <= kMaxInflateRatio * idatBytes / static_cast<long long>(h.height);
}

[[noreturn]] void ThrowFailure(const libpng::ErrorState& errors) {
  if (errors.pending) std::rethrow_exception(errors.pending);
  throw std::runtime_error("ImageLoaderPNG::s_LoadPNG:180");
}

bool KeyIs(const char* key, const char* name) {
  for (; *key && *name; ++key, ++name) {
    char a = *key, b = *name;
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return *key == *name;
}

}  // namespace

ImageLoaderPNG::ImageLoaderPNG(sdk::stream::stream_in& stream) : m_stream(&stream) {}

bool ImageLoaderPNG::s_Check(sdk::stream::stream_in& stream) {
  stream.SetPos(0);
  std::uint32_t word = 0;
  stream.Read(&word, 4);
  if (sdk::stream::Swap32(word) != 0x89504E47u) return false;
  word = 0;
  stream.Read(&word, 4);
  return sdk::stream::Swap32(word) == 0x0D0A1A0Au;
}

void ImageLoaderPNG::Load(Image& image, ImageInfo& info) {
  if (!s_Check(*m_stream)) throw std::runtime_error("ImageLoaderPNG::Load:53");
  s_LoadPNG(*m_stream, image, info);
}

int ImageLoaderPNG::s_ColorTypeToDepth(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_PALETTE: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
  }
}

void ImageLoaderPNG::s_ReadData(png_structp read, png_bytep destination, png_size_t length) {
  auto* stream = static_cast<sdk::stream::stream_in*>(png_get_io_ptr(read));
  libpng::Guard(read, [&] {
    if (length > UINT_MAX) throw std::runtime_error("ImageLoaderPNG::s_ReadData:141");
    stream->Read(destination, static_cast<unsigned>(length));
  });
}

void ImageLoaderPNG::s_LoadPNG(sdk::stream::stream_in& stream, Image& image, ImageInfo& info) {
  const long long idatBytes = CheckChunkLengths(stream);
  libpng::ErrorState errors;
  cLibPng png(errors);
  if (!png.read() || !png.info()) throw std::runtime_error("ImageLoaderPNG::s_LoadPNG:167");
  png_structp read = png.read();
  // Bounds every chunk buffer and decompressed text (libpng's own default
  // may be unlimited), so a declared length cannot make it allocate at will.
  png_set_chunk_malloc_max(read, kChunkMallocMax);
  png_set_sig_bytes(read, 8);
  png_set_read_fn(read, &stream, s_ReadData);

  if (!ReadInfoStage(read, png.info())) ThrowFailure(errors);
  Header h{};
  if (!QueryStage(read, png.info(), &h)) ThrowFailure(errors);

  if (h.hasOffset && h.offsetUnit == PNG_OFFSET_PIXEL) {
    info.x = h.offsetX;
    info.y = h.offsetY;
  }
  if (h.hasText && h.textCount > 0) {
    for (int i = 0; i < h.textCount; ++i) {
      const png_text& entry = h.text[i];
      // Only tEXt (-1) and zTXt (0) entries count; iTXt entries are skipped.
      if (entry.compression > PNG_TEXT_COMPRESSION_zTXt) continue;
      if (!entry.key) continue;
      const char* text = entry.text ? entry.text : "";
      if (KeyIs(entry.key, "Title")) info.title = text;
      else if (KeyIs(entry.key, "Comment")) info.comment = text;
      else if (KeyIs(entry.key, "Mode")) info.mode = text;
    }
  }
  if (!h.hasHeader) throw std::runtime_error("ImageLoaderPNG::s_LoadPNG:167");
  int depth = s_ColorTypeToDepth(h.colourType);
  if (depth == 0) throw std::runtime_error("ImageLoaderPNG::s_LoadPNG:170");
  if (h.hasTrns && (depth == 1 || depth == 3)) ++depth;
  if (h.width > INT_MAX || h.height > INT_MAX) throw std::runtime_error("Image::Create:60");
  // Refused before the image is made: a few bytes must not buy a large buffer.
  if (!DataCanFill(h, idatBytes)) throw std::runtime_error("ImageLoaderPNG::s_LoadPNG:180");

  // libpng must deliver exactly depth bytes per pixel into the unpadded rows.
  png_size_t rowBytes = 0;
  if (!RowBytesStage(read, png.info(), &rowBytes)) ThrowFailure(errors);
  if (rowBytes != static_cast<png_size_t>(depth) * h.width)
    throw std::runtime_error("ImageLoaderPNG::s_LoadPNG:180");

  info.width = static_cast<int>(h.width);
  info.height = static_cast<int>(h.height);
  image.Create(depth, info.width, info.height);

  std::vector<png_bytep> rows(h.height);
  for (png_uint_32 i = 0; i < h.height; ++i)
    rows[i] = image.Data() + static_cast<std::size_t>(i) * image.Stride();
  if (!ReadImageStage(read, png.info(), rows.data())) ThrowFailure(errors);
}

}  // namespace sdk::graphic
