/*
 * Picks a decoder by probing file signatures and wraps decoding and PNG encoding in single calls.
 * Load holds the loader it gets in a smart_ptr and delegates to it. Save always goes through
 * ImageSaverPNG, whatever format the image came from.
 */
#include "graphic/ImageCodec.h"

#include <stdexcept>

#include "graphic/ImageLoaderBMP.h"
#include "graphic/ImageLoaderMNG.h"
#include "graphic/ImageLoaderPNG.h"
#include "graphic/ImageLoaderPSD.h"
#include "graphic/ImageSaverPNG.h"
#include "smart_ptr.h"

namespace sdk::graphic {

ImageLoader* CreateImageLoader(sdk::stream::stream_in& stream) {
  // Order matters: the first matching probe wins, and later probes are not tried.
  if (ImageLoaderBMP::s_Check(stream)) return new ImageLoaderBMP(stream);
  if (ImageLoaderPNG::s_Check(stream)) return new ImageLoaderPNG(stream);
  if (ImageLoaderMNG::s_Check(stream)) return new ImageLoaderMNG(stream);
  if (ImageLoaderPSD::s_Check(stream)) return new ImageLoaderPSD(stream);
  return nullptr;
}

void Load(Image& image, ImageInfo& info, sdk::stream::stream_in& stream) {
  sdk::smart_ptr<ImageLoader> loader(CreateImageLoader(stream));
  if (!loader.valid()) throw std::logic_error("graphic::Load:48");
  loader->Load(image, info);
}

void Load(Image& image, sdk::stream::stream_in& stream) {
  ImageInfo info;
  Load(image, info, stream);
}

void Save(const Image& image, const ImageInfo& info, sdk::stream::stream_out& stream) {
  ImageSaverPNG saver(stream);
  saver.Save(image, info);
}

// A default ImageInfo has zero offsets and an empty title and comment.
void Save(const Image& image, sdk::stream::stream_out& stream) { Save(image, ImageInfo(), stream); }

}  // namespace sdk::graphic
