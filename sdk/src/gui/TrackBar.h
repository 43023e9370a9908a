// A slider over whole numbers 0..maximum (GtkScale, or any GtkRange).
#pragma once

#include "gui/Control.h"

namespace sdk::gui {

class TrackBar : public Control {
 public:
  TrackBar();
  // The range becomes 0..(maximum & 0xFFFF); the position is kept within it.
  void SetRange(int maximum);
  // Moves the thumb; a position outside the range goes to its nearer end.
  void SetPos(int position);
  // The thumb's position; 0 when unattached.
  int GetPos() const;

 protected:
  void OnAttach() override;
};

}  // namespace sdk::gui
