#pragma once
// The frame sets of the game's screens: choices, system menu and backlog.

#include <vector>

#include "graphic/ImageInfo.h"

namespace samplegen {

// "sys_select.mng": "BOX1".."BOX4" boxes under 1..4 choices, "SEL1" the
// transparent 4-byte canvas of kChoiceW x kChoiceH, "SEL1".."SEL4" the
// choices' corners (kChoiceX, kChoiceY + kChoiceStep * (k - 1)).
constexpr int kChoiceX = 220, kChoiceY = 200, kChoiceStep = 44, kChoiceW = 360, kChoiceH = 30;
std::vector<sdk::graphic::ImageSet> MakeSelect();

// "sys_menu.mng": "BASE" a veil over the screen, and the buttons SAVE, LOAD,
// CONFIG, KEYWORD, MEMORY, TITLE and QUIT (mask, normal, active) of
// kMenuButtonW x kMenuButtonH at (kMenuX, kMenuY + kMenuStep * i).
constexpr int kMenuX = 540, kMenuY = 120, kMenuStep = 52, kMenuButtonW = 200, kMenuButtonH = 40;
std::vector<sdk::graphic::ImageSet> MakeMenu();

// "sys_log_base.mng": "BASE", the thumb "BAR" (kThumbH high at kBarX,
// kBarY) over the track mask "BAR#mask" (kTrackH high), "BACK" and "NEXT"
// arrows, the box corners "BOX_A0".."BOX_B3" and face corners
// "FACE_A0".."FACE_B3" (both layouts alike).
constexpr int kBarX = 752, kBarY = 100, kBarW = 20, kThumbH = 40, kTrackH = 400;
constexpr int kLogBoxX = 40, kLogBoxY = 40, kLogBoxStep = 134, kLogBoxW = 680, kLogBoxH = 126;
constexpr int kFaceSize = 80;
std::vector<sdk::graphic::ImageSet> MakeLogBase();
// "sys_log_box.mng": "BOX", its mask, and the "NAME" and "TEXT" rectangles.
std::vector<sdk::graphic::ImageSet> MakeLogBox();
// "sys_log_icon.mng": faces of the characters "MEI" and "KEN" (normal: with a
// voice badge, active: ringed, disable: dimmed).
std::vector<sdk::graphic::ImageSet> MakeLogIcons();

}  // namespace samplegen
