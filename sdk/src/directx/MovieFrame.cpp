#include "directx/MovieFrame.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstring>

namespace sdk::directx {

void CopyFrameRows(const std::uint8_t* source, int stride, graphic::Image& frame) {
  const size_t row = static_cast<size_t>(frame.Stride());
  std::uint8_t* target = frame.Data();
  if (static_cast<size_t>(stride) == row) {
    std::memcpy(target, source, row * frame.Height());
    return;
  }
  for (int y = 0; y < frame.Height(); ++y, source += stride, target += row) std::memcpy(target, source, row);
}

bool CopySampleFrame(GstSample* sample, int width, int height, graphic::Image& frame) {
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstCaps* caps = gst_sample_get_caps(sample);
  GstVideoInfo info;
  if (!buffer || !caps || !gst_video_info_from_caps(&info, caps) ||
      GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGR || GST_VIDEO_INFO_WIDTH(&info) != width ||
      GST_VIDEO_INFO_HEIGHT(&info) != height)
    return false;
  // A buffer's own video meta, when it has one, gives its real row layout.
  GstVideoFrame video;
  if (!gst_video_frame_map(&video, &info, buffer, GST_MAP_READ)) return false;
  const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&video, 0);
  bool copied = false;
  if (stride >= 3 * width) {
    if (frame.Depth() != graphic::BGR || frame.Width() != width || frame.Height() != height)
      frame.Create(graphic::BGR, width, height);
    CopyFrameRows(static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&video, 0)), stride, frame);
    copied = true;
  }
  gst_video_frame_unmap(&video);
  return copied;
}

}  // namespace sdk::directx
