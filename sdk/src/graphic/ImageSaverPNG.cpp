/*
 * Encodes an Image as a PNG with libpng, writing through the stream given at construction. Save
 * writes the 8-byte signature itself, then sets up a cLibPng pair with the stream callbacks and
 * the BGR and alpha-first swaps. It gathers the optional text entries and hands everything in a
 * Request to WriteStage, the only function with a setjmp. An exception raised in s_WriteData is
 * parked in the shared ErrorState by Guard, and Save rethrows it once WriteStage has returned
 * false.
 */
#include "graphic/ImageSaverPNG.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphic/LibPngError.h"

namespace sdk::graphic {
namespace {

// Owns one save's libpng write and info structures.
class cLibPng {
public:
  // The ErrorState becomes libpng's error pointer, which Guard reads back inside callbacks; the
  // info structure is made only when the write structure exists, and Save refuses either being
  // null.
  explicit cLibPng(libpng::ErrorState& errors) {
    m_write = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, libpng::OnError, libpng::OnWarning);
    if (m_write) m_info = png_create_info_struct(m_write);
  }
  ~cLibPng() { png_destroy_write_struct(&m_write, &m_info); }
  cLibPng(const cLibPng&) = delete;
  cLibPng& operator=(const cLibPng&) = delete;

  png_structp write() const { return m_write; }
  png_infop info() const { return m_info; }

private:
  png_structp m_write = nullptr;
  png_infop m_info = nullptr;
};

// Plain values only, so WriteStage gets everything it needs without any object whose destructor a
// longjmp would skip.
struct Request {
  png_uint_32 width, height;
  int colourType;
  png_int_32 x, y;
  png_textp text;
  int textCount;
  const unsigned char* data;
  std::size_t stride;
};

// Arms libpng's error return; holds no object with a destructor, so a
// longjmp out of the library skips nothing.
bool WriteStage(png_structp write, png_infop info, const Request* r) {
  // Returns nonzero when OnError longjmps back here, whether for libpng's own error or one that
  // Fail raised after a stream callback failed.
  if (setjmp(png_jmpbuf(write))) return false;
  png_set_IHDR(write, info, r->width, r->height, 8, r->colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (r->x != 0 || r->y != 0) png_set_oFFs(write, info, r->x, r->y, PNG_OFFSET_PIXEL);
  if (r->textCount > 0) png_set_text(write, info, r->text, r->textCount);
  png_write_info(write, info);
  // Each row starts stride bytes after the previous one, so padding at the end of a row is never
  // written.
  for (png_uint_32 row = 0; row < r->height; ++row) png_write_row(write, r->data + row * r->stride);
  png_write_end(write, info);
  return true;
}

}  // namespace

ImageSaverPNG::ImageSaverPNG(sdk::stream::stream_out& stream) : m_stream(&stream) {}

int ImageSaverPNG::s_ColorType(int depth) {
  switch (depth) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 2: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 3: return PNG_COLOR_TYPE_RGB;
    default: return PNG_COLOR_TYPE_RGB_ALPHA;
  }
}

// Any exception here, including the check for a chunk too long for the stream's unsigned count, is
// stored by Guard and becomes a libpng error, so Save can rethrow it unchanged.
void ImageSaverPNG::s_WriteData(png_structp write, png_bytep source, png_size_t length) {
  auto* stream = static_cast<sdk::stream::stream_out*>(png_get_io_ptr(write));
  libpng::Guard(write, [&] {
    if (length > UINT_MAX) throw std::runtime_error("ImageSaverPNG::s_WriteData:85");
    stream->Write(source, static_cast<unsigned>(length));
  });
}

void ImageSaverPNG::s_FlushData(png_structp) {}

void ImageSaverPNG::Save(const Image& image, const ImageInfo& info) {
  // Refused before anything is written, so a bad image leaves no partial file.
  const int depth = image.Depth();
  if (depth < 1 || depth > 4) throw std::runtime_error("ImageSaverPNG::Save:222");

  static const unsigned char kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  m_stream->Write(kSignature, 4);
  m_stream->Write(kSignature + 4, 4);

  libpng::ErrorState errors;
  cLibPng png(errors);
  if (!png.write() || !png.info()) throw std::runtime_error("ImageSaverPNG::Save:210");
  png_structp write = png.write();
  // The signature is already on the stream, so this tells libpng not to write it again.
  png_set_sig_bytes(write, 8);
  png_set_write_fn(write, m_stream, s_WriteData, s_FlushData);
  // The image keeps BGR order with alpha first (ABGR, AlphaGray); these two transforms turn each
  // row into PNG's RGB order with alpha last as it is written.
  png_set_bgr(write);
  png_set_swap_alpha(write);

  // Text entries: each text up to its first NUL, uncompressed (tEXt).
  std::string titleKey = "Title", commentKey = "Comment";
  // Copying through c_str() cuts each text at its first NUL; the keys live in non-const strings
  // because png_text takes char pointers.
  std::string title(info.title.c_str()), comment(info.comment.c_str());
  png_text entries[2];
  std::memset(entries, 0, sizeof entries);
  int count = 0;
  if (!title.empty()) {
    entries[count].compression = PNG_TEXT_COMPRESSION_NONE;
    entries[count].key = titleKey.data();
    entries[count].text = title.data();
    entries[count].text_length = title.size();
    ++count;
  }
  if (!comment.empty()) {
    entries[count].compression = PNG_TEXT_COMPRESSION_NONE;
    entries[count].key = commentKey.data();
    entries[count].text = comment.data();
    entries[count].text_length = comment.size();
    ++count;
  }

  Request r{};
  r.width = static_cast<png_uint_32>(image.Width());
  r.height = static_cast<png_uint_32>(image.Height());
  r.colourType = s_ColorType(depth);
  r.x = info.x;
  r.y = info.y;
  r.text = entries;
  r.textCount = count;
  r.data = image.Data();
  r.stride = static_cast<std::size_t>(image.Stride());
  if (!WriteStage(write, png.info(), &r)) {
    // A pending exception came from a stream callback and is rethrown as it was; otherwise libpng
    // failed on its own.
    if (errors.pending) std::rethrow_exception(errors.pending);
    throw std::runtime_error("ImageSaverPNG::Save:240");
  }
}

}  // namespace sdk::graphic
