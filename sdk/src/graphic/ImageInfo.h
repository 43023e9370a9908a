#pragma once
// Placement and names of one image or layer, and one layer of a frame set.

#include <string>
#include <utility>

#include "graphic/Image.h"

namespace sdk::graphic {

// What a loader reports about an image or layer. Which fields a loader
// writes is stated with the loader; the others keep the caller's values.
struct ImageInfo {
  int width = 0;      // pixels, as the file states it
  int height = 0;     // pixels
  int x = 0;          // horizontal offset of the layer on its canvas, pixels
  int y = 0;          // vertical offset, pixels
  int delay = 0;      // frame delay exactly as stored (file ticks, unconverted)
  std::string title;  // layer name; layers are found by it
  std::string comment;
  std::string mode;   // blend-mode keyword as the file gives it
};

// One layer of a frame set: its pixels (shared with copies) and its info.
struct ImageSet {
  Image image;
  ImageInfo info;
};

// A layer of image's size placed at (x, y) under title.
inline ImageSet MakeLayer(const Image& image, int x, int y, std::string title) {
  ImageSet set;
  set.image = image;
  set.info.width = image.Width();
  set.info.height = image.Height();
  set.info.x = x;
  set.info.y = y;
  set.info.title = std::move(title);
  return set;
}

}  // namespace sdk::graphic
