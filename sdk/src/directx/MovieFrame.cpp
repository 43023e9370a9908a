/*
 * Wraps a GStreamer sample as a read-mapped video frame. Take checks that the caps are BGRx of the
 * asked size, maps the buffer, and replaces the held frame only once the map succeeded, so a
 * failed Take leaves the old picture. Data points into the mapping until Release or destruction;
 * ToImage copies the pixels out.
 */
#include "directx/MovieFrame.h"

#include <gst/gst.h>
#include <gst/video/video.h>

namespace sdk::directx {

// Kept behind a pointer so the header needs no GStreamer video types; Release unmaps its frame.
struct MovieFrame::mapping {
  GstVideoFrame video;
};

MovieFrame::MovieFrame() = default;

MovieFrame::~MovieFrame() { Release(); }

bool MovieFrame::Take(GstSample* sample, int width, int height) {
  // A null sample gives a null buffer, so Take returns false.
  GstBuffer* buffer = sample ? gst_sample_get_buffer(sample) : nullptr;
  GstCaps* caps = sample ? gst_sample_get_caps(sample) : nullptr;
  GstVideoInfo info;
  if (!buffer || !caps || !gst_video_info_from_caps(&info, caps) ||
      GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx || GST_VIDEO_INFO_WIDTH(&info) != width ||
      GST_VIDEO_INFO_HEIGHT(&info) != height)
    return false;
  // A buffer's own video meta, when it has one, gives its real row layout;
  // the map refuses a buffer too short for it.
  auto next = std::make_unique<mapping>();
  if (!gst_video_frame_map(&next->video, &info, buffer, GST_MAP_READ)) return false;
  const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&next->video, 0);
  // Each row must hold width 4-byte pixels: width 800 needs a stride of at least 3200.
  if (stride < 4 * width) {
    gst_video_frame_unmap(&next->video);
    return false;
  }
  // The old mapping goes only after the new one is known good.
  Release();
  mapping_ = std::move(next);
  data_ = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapping_->video, 0));
  width_ = width;
  height_ = height;
  stride_ = stride;
  return true;
}

void MovieFrame::Release() {
  if (mapping_) gst_video_frame_unmap(&mapping_->video);
  mapping_.reset();
  data_ = nullptr;
  width_ = height_ = stride_ = 0;
}

graphic::Image MovieFrame::ToImage() const {
  graphic::Image image;
  if (!IsValid()) return image;
  image.Create(graphic::BGR, width_, height_);
  std::uint8_t* target = image.Data();
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* source = data_ + static_cast<size_t>(y) * stride_;
    // Each 4-byte BGRx pixel becomes 3 bytes; the fourth byte is dropped.
    for (int x = 0; x < width_; ++x, source += 4, target += 3) {
      target[0] = source[0];
      target[1] = source[1];
      target[2] = source[2];
    }
  }
  return image;
}

}  // namespace sdk::directx
