// The copy of one decoded movie frame out of GStreamer into an image.
#pragma once

#include <cstdint>

#include "graphic/Image.h"

typedef struct _GstSample GstSample;

namespace sdk::directx {

// Copies a BGR frame of frame's size whose rows lie stride bytes apart into
// frame (BGR, unpadded rows). stride is at least 3 * width.
void CopyFrameRows(const std::uint8_t* source, int stride, graphic::Image& frame);

// Copies the picture of sample, a BGR frame of width x height pixels with any
// row stride, into frame (made BGR width x height when it is not). False,
// with frame unchanged, for a sample of another format or size or too short
// for its rows.
bool CopySampleFrame(GstSample* sample, int width, int height, graphic::Image& frame);

}  // namespace sdk::directx
