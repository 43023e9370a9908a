#pragma once
// Something that paints itself onto an image.

#include "graphic/Image.h"

namespace sdk::graphic {

class Sprite {
 public:
  virtual ~Sprite() = default;
  // Paints onto target with the sprite's own position offset by (x, y).
  virtual void Draw(Image& target, int x, int y) = 0;
};

}  // namespace sdk::graphic
