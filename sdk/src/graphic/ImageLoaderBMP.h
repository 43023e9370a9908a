#pragma once
// Windows bitmap decoder: uncompressed 8-bit palettised or 24-bit files,
// bottom-up or top-down (negative height), always decoded to BGR. Rows in
// the file are padded to 4 bytes. No layers.

#include <vector>

#include "graphic/ImageLoader.h"
#include "stream/Stream.h"

namespace sdk::graphic {

class ImageLoaderBMP : public ImageLoader {
public:
  // One palette colour as the loader keeps it.
  struct tagRGBTRIPLE {
    unsigned char rgbtBlue;
    unsigned char rgbtGreen;
    unsigned char rgbtRed;
  };
  // One palette entry as the file stores it.
  struct tagRGBQUAD {
    unsigned char rgbBlue;
    unsigned char rgbGreen;
    unsigned char rgbRed;
    unsigned char rgbReserved;
  };

  // Keeps a pointer to the stream (not owned); reads nothing.
  explicit ImageLoaderBMP(sdk::stream::stream_in& stream);
  ~ImageLoaderBMP() override = default;

  const char* Format() override { return "BMP"; }
  // Decodes from position 0; writes only info's width and height.
  // Header errors (std::runtime_error), tested in this order:
  //   "ImageLoaderBMP::LoadInfo:121"  info header shorter than 40 bytes
  //   "ImageLoaderBMP::LoadInfo:122"  planes not 1
  //   "ImageLoaderBMP::LoadInfo:123"  compressed (compression not 0)
  //   "ImageLoaderBMP::LoadInfo:124"  fewer than 8 bits per pixel
  //   "ImageLoaderBMP::LoadInfo:125"  bits per pixel other than 8 and 24
  //   "ImageLoaderBMP::LoadInfo:126"  height -2^31 (no positive height)
  //   "ImageLoaderBMP::LoadInfo:140"  info header size beyond 2^31 + 39
  //   "ImageLoaderBMP::LoadInfo:150"  pixel data offset beyond 2^31 - 1
  //   "ImageLoaderBMP::Load:170"      pixel rows missing from the stream
  //                                   (tested before the image is made)
  // "Image::Create:59"/":60" for a bad or oversized picture, and the stream's
  // own errors for a file that ends early elsewhere (a missing padding of
  // the last row: the image holds the rows read).
  void Load(Image& image, ImageInfo& info) override;

  // SetPos(0), then true when the stream begins "BM".
  static bool s_Check(sdk::stream::stream_in& stream);

  // Reads and tests the headers and the palette, sets info's width and
  // height, and leaves the stream at the pixel data.
  void LoadInfo(ImageInfo& info);

private:
  sdk::stream::stream_in* m_stream;
  bool m_topDown = false;
  std::vector<tagRGBTRIPLE> m_palette;
};

}  // namespace sdk::graphic
