#pragma once
#include "mode/GameBase.h"

// The notice of a keyword or memory just obtained, over the frozen scene: a
// panel, the item's label and an eight-frame icon animation. Frame sets of
// the folder "system" (one kind each for keywords and memories):
//   panel  "BASE" drawn at (0, 0); "ICON" where the item's own icon goes;
//          "LABEL" the offset of the label; "ICON0".."ICON7" the frames,
//          each at its layer's position;
//   icons  <name>#normal, the item's own icon;
//   labels <name>#label, the label, at its layer's position + "LABEL".
// Animated, frame f shows from 120 + 30 f ms (frame 0 from the start) and
// the icon from 360 ms on; still, frame 0 shows throughout. The notice plays
// its sound as it starts and ends with skip mode, after 4000 ms, or on a
// closing key (Esc, Tab, Backspace, Space, Enter, either button) after
// 500 ms; an earlier one is dropped. Missing layers draw nothing; a missing
// frame set passes the game-data error on.
class cNotice : public cGameBase {
public:
  struct kind_t {
    const char* panel;
    const char* icons;
    const char* labels;
    const char* sound;
  };
  cNotice(const kind_t& kind, const char* name, bool animate);
  ~cNotice() override;
  void Run();

private:
  const char* sound_;
  bool animate_;
  sdk::graphic::Image frames_[8];
  int framePos_[8][2] = {};
  sdk::graphic::Image icon_;
  int iconPos_[2] = {0, 0};
};
