// An area that shows a picture (GtkDrawingArea), top-left aligned, on the
// dialog's background where the picture does not reach.
#pragma once

#include "gui/Control.h"

namespace sdk::gui {

class PictureBox : public Control {
 public:
  PictureBox();
  // The size of the area in pixels: as laid out, or as requested before it is
  // laid out; 0 x 0 when unattached.
  void GetClientSize(int& width, int& height) const;
  // Shows a copy of a picture of 3 bytes per pixel (blue, green, red), rows of
  // `stride` bytes. A width or height below 1 (or a null picture) clears it.
  void SetPicture(const unsigned char* bgr, int width, int height, int stride);

 protected:
  void OnAttach() override;
};

}  // namespace sdk::gui
