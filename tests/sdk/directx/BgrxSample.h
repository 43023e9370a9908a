// Decoded-looking movie samples for tests.
#pragma once

#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kestra_test {

// A BGRx sample of width x height pixels whose rows lie stride bytes apart
// (a video meta tells the stride when it is not 4 * width). Pixel (x, y) is
// rgb(x, y) (0xRRGGBB) with 0xEE in its unused byte; row padding is 0xEE.
template <typename Colour>
GstSample* MakeBgrxSample(int width, int height, int stride, Colour rgb) {
  std::vector<guint8> bytes(size_t(stride) * height, 0xEE);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = rgb(x, y);
      guint8* p = bytes.data() + size_t(y) * stride + 4 * x;
      p[0] = guint8(c), p[1] = guint8(c >> 8), p[2] = guint8(c >> 16);
    }
  }
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes.size(), nullptr);
  gst_buffer_fill(buffer, 0, bytes.data(), bytes.size());
  if (stride != 4 * width) {
    gsize offset[GST_VIDEO_MAX_PLANES] = {0};
    gint strides[GST_VIDEO_MAX_PLANES] = {stride};
    gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_BGRx, width, height, 1, offset,
                                   strides);
  }
  const std::string text = "video/x-raw,format=BGRx,width=" + std::to_string(width) +
                           ",height=" + std::to_string(height) + ",framerate=0/1";
  GstCaps* caps = gst_caps_from_string(text.c_str());
  GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
  gst_caps_unref(caps);
  gst_buffer_unref(buffer);
  return sample;
}

}  // namespace kestra_test
