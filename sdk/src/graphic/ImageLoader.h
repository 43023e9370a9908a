#pragma once
// Abstract image decoder. A concrete loader is constructed on a
// sdk::stream::stream_in that it reads but does not own (the stream must
// outlive the loader). Every operation positions the stream itself, so they
// may be called in any order and any number of times. Layers count from 0.

#include "graphic/Image.h"
#include "graphic/ImageInfo.h"

namespace sdk::graphic {

class ImageLoader {
public:
  virtual ~ImageLoader() = default;

  // Short format name: "BMP", "PNG", "MNG" or "PSD".
  virtual const char* Format() = 0;
  // Decodes the file's main image into image (a new buffer for that handle)
  // and writes its info. MNG files leave the image empty and give the frame
  // size; PSD files give the composite.
  virtual void Load(Image& image, ImageInfo& info) = 0;
  // Number of layers; 0 for formats without layers.
  virtual int LayerCount() { return 0; }
  // Decodes layer index into image. The base version does nothing; layered
  // loaders throw std::logic_error for an index outside 0..LayerCount()-1.
  virtual void LayerLoad(int index, Image& image) {}
  // Writes layer index's info. Same rules as LayerLoad.
  virtual void LayerInfo(int index, ImageInfo& info) {}
};

}  // namespace sdk::graphic
