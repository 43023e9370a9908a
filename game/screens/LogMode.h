#pragma once
#include "mode/GameBase.h"

// The modal backlog screen: the messages of the backlog store, four at a
// time, over the frozen scene, opening at the newest. Frame sets of the
// folder "system":
//   "sys_log_base.mng"  "BASE" drawn over the scene; "BACK" and "NEXT" (spots
//                       15 and 14, scrolling one message older or newer);
//                       "BAR" the thumb, placed at the oldest end, and the
//                       "BAR" state layers the track (spot 1022), whose mask
//                       height is the track length; "BOX_<L><k>" and
//                       "FACE_<L><k>" the corners of box k (0..3) and of its
//                       face icon, L "A" while the oldest shown message has
//                       an odd index, "B" while even (missing: 0, 0);
//   "sys_log_box.mng"   "BOX" drawn at every box and its state layers (spots
//                       22..25, offset by the box); "NAME" and "TEXT" the
//                       rectangles of the name (centred at 9.5 pixels a
//                       byte) and of the text (wrapped at its width);
//   "sys_log_icon.mng"  per character code, the state layers of the face,
//                       offset by the face corner; they replace the box's
//                       images of the same states.
// Texts are white, outlined, 19 pixels high. A box whose message has a voice
// plays it again on the voice channel when chosen (a voice that cannot be
// played is logged and the screen stays open); one without is disabled.
//
// Keys: Esc, Tab, Backspace, the right button close ("sys_se04.ogg"); Page
// Up and the wheel up scroll back, Page Down and the wheel down forward
// ("sys_se14.ogg"); the arrows walk the focus through BACK, the boxes and
// NEXT and scroll at the ends; a click on the track jumps there
// ("sys_se05.ogg"). A track without a mask layer (length 0) ignores clicks.
// Errors of the data pass on.
class cLogMode : public cGameBase {
public:
  cLogMode();
  ~cLogMode() override;

  static void Open();

  void Run();
};
