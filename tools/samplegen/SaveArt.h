#pragma once
// The frame sets and pictures of the save and load screen.

#include <vector>

#include "graphic/Image.h"
#include "graphic/ImageInfo.h"

namespace samplegen {

// "sys_file_save.mng" (save true) and "sys_file_load.mng": the page "BASE";
// slot box i ("DATA%d", kSlotW x kSlotH) at (kSlotX + kSlotColumnStep * (i / 5),
// kSlotY + kSlotStep * (i % 5)); quick slot q ("DATAQ%d") at (kQuickX,
// kQuickY + kSlotStep * q); the box's chapter, date and bar at kSlotText*,
// the highlight "DATA#active", the badge "NEW" (kNewW x kNewH at
// kNewDx, kNewDy inside the box); the detail: thumbnail at (kDetailX,
// kSampleY), chapter, time, 26 memory icons, their count and the bar; page
// buttons "PAGE%d" (kPageW x kPageH at kPageX + kPageStep * i, kPageY); and
// the buttons "EXT", "SAVE", "LOAD", "CANCEL" (kButtonW x kButtonH at
// kButtonX + kButtonStep * n, kButtonY, n = 0..3 in that order).
constexpr int kSlotX = 320, kSlotY = 70, kSlotColumnStep = 236, kSlotStep = 62, kSlotW = 220, kSlotH = 52;
constexpr int kQuickX = 24, kQuickY = 410;
constexpr int kNewW = 40, kNewH = 16, kNewDx = 174, kNewDy = 4;
constexpr int kDetailX = 24, kSampleY = 60;
constexpr int kPageX = 320, kPageY = 396, kPageStep = 46, kPageW = 40, kPageH = 30;
constexpr int kButtonX = 320, kButtonY = 460, kButtonStep = 118, kButtonW = 110, kButtonH = 36;
std::vector<sdk::graphic::ImageSet> MakeFilePage(bool save);
// "sys_file_save_anime.mng" / "sys_file_load_anime.mng": kFileAnimeFrames
// frames of the page's title sliding in.
constexpr int kFileAnimeFrames = 8;
std::vector<sdk::graphic::ImageSet> MakeFileAnime(bool save);
// "sys_file_base.png": the translucent cover laid over the screen beneath.
sdk::graphic::Image MakeFileCover();

}  // namespace samplegen
