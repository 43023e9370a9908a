#pragma once
// MNG frame-set decoder for the subset the game writes: signature, MHDR,
// then complete PNG images (IHDR .. IEND), each one layer, preceded by DEFI
// (position), FRAM (interframe delay in the file's ticks, unconverted) and
// tEXt "title"/"comment" (any letter case). Other chunks are stepped over.
// The chunk walk runs once at construction; layers decode on request.

#include <string>
#include <vector>

#include "graphic/ImageLoader.h"
#include "stream/Stream.h"

namespace sdk::graphic {

class ImageLoaderMNG : public ImageLoader {
public:
  // One layer: its info (width, height from IHDR; x, y from DEFI; delay from
  // FRAM; title, comment from tEXt; mode always empty) and where it starts.
  struct info_t : ImageInfo {
    int position = 0;  // stream position of the IHDR length field; 0 = no IHDR seen
  };

  // Keeps the stream (not owned, must outlive the loader) and scans it.
  // Scan errors (std::runtime_error) leave the constructor:
  //   "ImageLoaderMNG::Scan:96"   no MNG signature
  //   "ImageLoaderMNG::Scan:101"  first chunk not MHDR
  //   "ImageLoaderMNG::Scan:102"  MHDR shorter than 13 bytes
  //   "ImageLoaderMNG::Scan:112"  a chunk length above 2^31 - 1 (would not
  //                               move forward); MEND ends the scan first
  //   "ImageLoaderMNG::ScanText:160"  tEXt text longer than the stream's rest
  // and the stream's own errors when a chunk runs past its end.
  explicit ImageLoaderMNG(sdk::stream::stream_in& stream);
  ~ImageLoaderMNG() override = default;

  const char* Format() override { return "MNG"; }
  // Releases the image and gives the file's info: the MHDR frame size, all
  // other fields 0 or empty.
  void Load(Image& image, ImageInfo& info) override;
  int LayerCount() override;
  // std::logic_error "ImageLoaderMNG::LayerLoad:73" for a bad index.
  void LayerLoad(int index, Image& image) override;
  // std::logic_error "ImageLoaderMNG::LayerInfo:85" for a bad index.
  void LayerInfo(int index, ImageInfo& info) override;

  // SetPos(0), then true when the stream begins 8A 4D 4E 47 0D 0A 1A 0A.
  static bool s_Check(sdk::stream::stream_in& stream);

private:
  void Scan();
  void ReadChunkHeader();
  void ScanIHDR();
  void ScanIEND();
  void ScanDEFI();
  void ScanFRAM();
  void ScanText();
  // Decodes the PNG image at layer.position; position 0 throws
  // std::logic_error "ImageLoaderMNG::LoadImage:239".
  void LoadImage(const info_t& layer, Image& image);
  // Reads bytes up to a NUL (consumed, not stored), at most limit bytes.
  std::string ReadKeyword(int limit, bool& terminated);

  sdk::stream::stream_in* m_stream;
  info_t m_file;
  info_t m_current;
  std::vector<info_t> m_layers;
  int m_length = 0;
  std::string m_type;
};

}  // namespace sdk::graphic
