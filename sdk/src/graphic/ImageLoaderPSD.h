#pragma once
// Photoshop document decoder: version 1, 8 bits per channel, greyscale,
// indexed or RGB, raw or PackBits. Load gives the composite image; the layer
// operations give every layer with its name (title), blend-mode key (mode,
// four characters) and rectangle (x, y, width, height). The whole file
// structure is scanned at construction; pixels are decoded on request.
//
// Decoded depth: greyscale 1 (Gray), indexed and RGB 3 (BGR); one more
// (AlphaGray, ABGR) when the record has a transparency channel.

#include <cstdint>
#include <vector>

#include "graphic/ImageLoader.h"
#include "stream/Stream.h"

namespace sdk::graphic {

class ImageLoaderPSD : public ImageLoader {
public:
  // One image record (the composite or a layer) and where its channels lie.
  struct info_t : ImageInfo {
    struct channel_t {
      // 0 .. colour channels - 1: colour channel (RGB: 0 red, 1 green,
      // 2 blue; greyscale: grey; indexed: palette index); 65535:
      // transparency (the alpha byte); -1: ignored, never read.
      int id = 0;
      int length = 0;            // data bytes in the file
      int rowTablePosition = 0;  // packed row-length table; 0 for raw data
      int dataPosition = 0;      // first raw row or first packed row
    };
    std::vector<channel_t> channels;
  };

  // Keeps the stream (not owned, must outlive the loader) and scans it.
  // Scan errors (std::runtime_error) leave the constructor:
  //   "ImageLoaderPSD::Scan:98"   no "8BPS" signature
  //   "ImageLoaderPSD::Scan:103"  version not 1
  //   "ImageLoaderPSD::Scan:123"  not 8 bits per channel
  //   "ImageLoaderPSD::Scan:124"  bitmap colour mode (0)
  //   "ImageLoaderPSD::Scan:125"  colour mode 4 or above (CMYK, Lab, ...)
  //   "ImageLoaderPSD::Scan:136"  colour mode data in a non-indexed file
  //   "ImageLoaderPSD::Scan:137"  indexed palette not 768 bytes
  //   "ImageLoaderPSD::Scan:145"  indexed file without a palette
  //   "ImageLoaderPSD::Scan:152"  negative section length
  //   "ImageLoaderPSD::Scan:167"  composite compression neither 0 nor 1
  //   "ImageLoaderPSD::Scan:180"  channel data beyond 2^31 - 1 bytes
  //   "ImageLoaderPSD::ScanLayer:210"  layer or channel count larger than
  //                                    the bytes left can hold
  //   "ImageLoaderPSD::ScanLayer:225"  layer channel compression not 0 or 1
  //   "ImageLoaderPSD::ScanLayer:230"  negative or oversized channel length
  //   "ImageLoaderPSD::ScanLayerInfo:271"  layer record without "8BIM"
  //   "ImageLoaderPSD::ScanLayerInfo:280"  negative record length
  // and the stream's own errors when the file ends early.
  explicit ImageLoaderPSD(sdk::stream::stream_in& stream);
  ~ImageLoaderPSD() override = default;

  const char* Format() override { return "PSD"; }
  // Gives the composite: info's title, comment and mode emptied, width and
  // height set, x, y and delay 0; then the pixels (errors as LayerLoad).
  void Load(Image& image, ImageInfo& info) override;
  // Number of layer records; 0 without a layer section.
  int LayerCount() override;
  // Decodes layer index. std::logic_error "ImageLoaderPSD::LayerLoad:75" for
  // a bad index; "Image::Create:59" for an empty layer (a folder divider, or
  // a rectangle whose width or height does not fit 32 bits, which LayerInfo
  // gives as 0 by 0); "ImageLoaderPSD::Decode:300" when the stream cannot
  // fill the image, tested before it is made: no channel feeds it, a raw
  // plane (width x height bytes) or a row-length table lies past the end,
  // the packed rows of a channel hold fewer than 2 bytes per 128 pixels of
  // every row or run past the end, or the channels together need more bytes
  // than lie from the first of them to the end (overlapping channels);
  // PackBits rows that overrun their row: "memory_out::Fill:66"/":77",
  // "memory_in::Read:42"; the stream's errors for data past its end.
  void LayerLoad(int index, Image& image) override;
  // std::logic_error "ImageLoaderPSD::LayerInfo:87" for a bad index.
  void LayerInfo(int index, ImageInfo& info) override;

  // SetPos(0), then true when the stream begins "8BPS".
  static bool s_Check(sdk::stream::stream_in& stream);

  // PackBits decoding of one row into destination (size bytes). Stops when
  // either side is exhausted; a run or literal longer than the room left, or
  // cut short by the packed bytes, throws the memory streams' errors
  // ("memory_out::Fill:66", "memory_out::Fill:77", "memory_in::Read:42").
  static void s_UnpackBits(unsigned char* destination, int size, const unsigned char* packed, int packedSize);

private:
  void Scan();
  void ScanLayer();
  void ScanLayerInfo(info_t& record);
  void Decode(const info_t& record, Image& image);
  // Refuses (Decode:300) a record of at least 1 x 1 whose image the stream
  // cannot fill, before anything is allocated for it; else gives the
  // row-length tables of its packed channels, in channel order.
  void ReadRowTables(const info_t& record, std::vector<std::uint16_t>& rowLengths);
  void PutChannel(unsigned char* destination, const unsigned char* row, int depth, int width, int id);

  sdk::stream::stream_in* m_stream;
  std::uint8_t m_colorMode = 255;
  int m_colorChannels = 0;
  int m_colorBytes = 0;
  info_t m_composite;
  std::vector<info_t> m_layers;
  std::vector<unsigned char> m_red, m_green, m_blue;
};

}  // namespace sdk::graphic
