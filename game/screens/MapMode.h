#pragma once
#include <string>
#include <vector>

#include "core/StateBase.h"
#include "mode/GameBase.h"

// The map-selection state of the word "map". Each line of its block is a
// place, "layer:icon:condition" (a line holding ':' or no '=' at all), or an
// option "KEY=value" (keys without case):
//   FILE=set     the frame set of the folder "system" with the background,
//                the places' state layers and anchors; drops earlier places
//   BASE=layer   the background layer, drawn over the last frame
//   BLOCK=layer  one more button, spot 22, "RESULT" 0
//   CANCEL=name  its layers "CANCEL" make spot 16, which starts that script
//   ICON=set     places take their state layers from this set, placed at the
//                anchors "POS<k>on<n>" of the k-th of n places shown, and the
//                menu key opens the system menu in its form for the map
// Place i (from 0) is spot 23 + i, also when earlier places are left out by
// their condition (an expression; empty is true). Without ICON a place with
// an icon shows the looping animation "map_<icon>.mng" at its plain layer.
// A pick sets "RESULT" to spot - 22 ("sys_se11.ogg"); "RESULT" is 0 until
// then. Other commands are system commands over the map.
class cMapMode : public cStateBase, public cGameBase {
public:
  struct data_t {
    int spot = 0;
    std::string layer;
    std::string icon;
    std::string condition;
  };

  cMapMode();
  ~cMapMode() override;

  // A new state (owned by the caller).
  static cStateBase* Create();

  void AddLine(const char* line) override;
  void Run() override;

private:
  std::vector<data_t> entries;
  std::string frameSet;
  std::string background;
  std::string block;
  std::string cancelScript;
  std::string iconSet;
};
