#pragma once
// Front door of the codecs: loader choice by file signature, one-call
// decoding of a stream's main image, and PNG saving.

#include "graphic/Image.h"
#include "graphic/ImageInfo.h"
#include "graphic/ImageLoader.h"
#include "stream/Stream.h"

namespace sdk::graphic {

// Probes, in this order and each from position 0: BMP ("BM"), PNG
// (89 50 4E 47 0D 0A 1A 0A), MNG (8A 4D 4E 47 0D 0A 1A 0A), PSD ("8BPS"),
// and returns a new loader (owned by the caller) for the first match, or
// null when none matches. MNG and PSD loaders scan the file here, so their
// format errors leave this call. A stream shorter than a probe's bytes fails
// with the stream's own Read error.
ImageLoader* CreateImageLoader(sdk::stream::stream_in& stream);

// Decodes the stream's main image into image and its info into info (not
// cleared first): the picture for BMP and PNG, the composite for PSD; for MNG
// the image is left empty and info gets the frame size.
// No loader: std::logic_error "graphic::Load:48". Loader and stream errors
// pass through unchanged.
void Load(Image& image, ImageInfo& info, sdk::stream::stream_in& stream);
// The same with a fresh info that is then discarded.
void Load(Image& image, sdk::stream::stream_in& stream);

// Writes image as a PNG file at the stream's position, with info's offsets,
// title and comment (see ImageSaverPNG).
void Save(const Image& image, const ImageInfo& info, sdk::stream::stream_out& stream);
// The same with a fresh info: no oFFs and no text chunks.
void Save(const Image& image, sdk::stream::stream_out& stream);

}  // namespace sdk::graphic
