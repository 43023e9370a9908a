#pragma once
// PNG encoder (libpng). Each depth is written as 8-bit samples of the
// matching colour type (1 grey, 2 grey+alpha, 3 RGB, 4 RGB+alpha), so a saved
// image loads back with the same depth and pixels. The file holds, in order:
// signature, IHDR (no interlace), oFFs in pixels when x or y is non-zero,
// tEXt "Title" and tEXt "Comment" when not empty, IDAT, IEND. The info's
// delay and mode are not written.

#include <png.h>

#include "graphic/Image.h"
#include "graphic/ImageInfo.h"
#include "stream/Stream.h"

namespace sdk::graphic {

class ImageSaverPNG {
public:
  // Keeps a pointer to the stream (not owned); writes nothing.
  explicit ImageSaverPNG(sdk::stream::stream_out& stream);
  virtual ~ImageSaverPNG() = default;

  // Writes one complete PNG file at the stream's position; may be called
  // again to append another. Errors:
  //   std::runtime_error "ImageSaverPNG::Save:222"  depth not 1..4 (an empty
  //                                                 image); nothing is written
  //   std::runtime_error "ImageSaverPNG::Save:210"  libpng state unavailable
  //   std::runtime_error "ImageSaverPNG::Save:240"  libpng refused the data
  // The stream's Write error passes through unchanged. The libpng structures
  // are freed on every way out.
  void Save(const Image& image, const ImageInfo& info);

  // PNG colour type of a depth 1..4 (grey 0, grey+alpha 4, RGB 2, RGBA 6).
  static int s_ColorType(int depth);
  // libpng write callback: writes to the io pointer's stream.
  static void s_WriteData(png_structp write, png_bytep source, png_size_t length);
  // libpng flush callback: does nothing.
  static void s_FlushData(png_structp write);

private:
  sdk::stream::stream_out* m_stream;
};

}  // namespace sdk::graphic
