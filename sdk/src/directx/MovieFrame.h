// One decoded movie frame, held as GStreamer handed it out.
#pragma once

#include <cstdint>
#include <memory>

#include "graphic/Image.h"

typedef struct _GstSample GstSample;

namespace sdk::directx {

// A frame of 32-bit pixels, bytes B, G, R and an unused fourth, rows top-down
// Stride() bytes apart (at least 4 * Width()): the layout the screen shows
// without conversion. The frame keeps a reference to the decoded buffer, so
// taking one copies no pixels. Not thread-safe; the buffer itself may come
// from any thread.
class MovieFrame {
 public:
  MovieFrame();
  ~MovieFrame();
  MovieFrame(const MovieFrame&) = delete;
  MovieFrame& operator=(const MovieFrame&) = delete;

  // Holds the picture of sample, a BGRx frame of width x height pixels with
  // any row stride, in place of the one held. False, with the frame
  // unchanged, for a sample of another format or size or too short for its
  // rows.
  bool Take(GstSample* sample, int width, int height);
  // Lets go of the picture held; the frame is then empty.
  void Release();

  bool IsValid() const { return data_ != nullptr; }
  int Width() const { return width_; }    // pixels, 0 while empty
  int Height() const { return height_; }
  int Stride() const { return stride_; }  // bytes from one row to the next
  const std::uint8_t* Data() const { return data_; }

  // The picture as a BGR image of its size (an empty image while empty).
  graphic::Image ToImage() const;

 private:
  struct mapping;
  std::unique_ptr<mapping> mapping_;  // the mapped buffer while one is held
  const std::uint8_t* data_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
};

}  // namespace sdk::directx
