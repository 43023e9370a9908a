#pragma once
// PNG decoder (libpng). The decoded depth follows the colour type: grey 1,
// grey+alpha 2, RGB and palette 3, RGB+alpha 4; a tRNS chunk turns depth 1
// into 2 and 3 into 4. Samples are 8 bits (16-bit samples keep their high
// byte, low-bit grey is widened to 0..255). Pixels arrive in PixelDepth order.
//
// Info written: width, height; x and y from an oFFs chunk in pixels (other
// units are ignored); title, comment and mode from tEXt/zTXt entries keyed
// "Title", "Comment", "Mode" (any letter case) that precede the image data.
// All other fields keep the caller's values.

#include <png.h>

#include "graphic/ImageLoader.h"
#include "stream/Stream.h"

namespace sdk::graphic {

class ImageLoaderPNG : public ImageLoader {
public:
  // Keeps a pointer to the stream (not owned); reads nothing.
  explicit ImageLoaderPNG(sdk::stream::stream_in& stream);
  ~ImageLoaderPNG() override = default;

  const char* Format() override { return "PNG"; }
  // Decodes from position 0. A stream without the PNG signature throws
  // std::runtime_error "ImageLoaderPNG::Load:53" and touches nothing.
  void Load(Image& image, ImageInfo& info) override;

  // SetPos(0), then true when the stream begins 89 50 4E 47 0D 0A 1A 0A.
  static bool s_Check(sdk::stream::stream_in& stream);

  // Decodes one PNG data stream; the stream must stand at the IHDR chunk's
  // length field (just after a signature, or at an image inside an MNG).
  // Errors, all std::runtime_error unless the stream's own error passes:
  //   "ImageLoaderPNG::s_LoadPNG:167"  libpng state unavailable / no header
  //   "ImageLoaderPNG::s_LoadPNG:170"  colour type outside the table
  //   "ImageLoaderPNG::s_LoadPNG:175"  a chunk other than IDAT runs past the
  //                                    end of the stream (tested first)
  //   "ImageLoaderPNG::s_LoadPNG:180"  data rejected by libpng (bad CRC,
  //                                    damaged compressed data, bad header),
  //                                    or image data larger than 1032 times
  //                                    the IDAT bytes (deflate's largest
  //                                    expansion; tested before the image is
  //                                    made)
  // The stream's Read error passes through unchanged. The image is untouched
  // unless the failure happens while rows are decoded.
  static void s_LoadPNG(sdk::stream::stream_in& stream, Image& image, ImageInfo& info);

  // libpng read callback: reads length bytes from the io pointer's stream.
  static void s_ReadData(png_structp read, png_bytep destination, png_size_t length);

  // Depth of a PNG colour type before tRNS: 0->1, 2->3, 3->3, 4->2, 6->4;
  // 0 for any other value.
  static int s_ColorTypeToDepth(int colourType);

private:
  sdk::stream::stream_in* m_stream;
};

}  // namespace sdk::graphic
