#pragma once
// The title menu, the map and the picture and music galleries of the sample
// game: their frame sets, the gallery pictures and the music tracks.

#include <string>
#include <vector>

#include "Sounds.h"
#include "graphic/ImageInfo.h"

namespace samplegen {

// "sys_title.mng": "BASE" the title screen; the buttons of kTitleButtons
// (mask, normal, active) kTitleButtonW x kTitleButtonH at (kTitleX,
// kTitleY + kTitleStep * i); the digits "0".."9" with the last digit of the
// percentage at (kDigitX, kDigitY); "STAR" the anchor of the animation.
constexpr int kTitleX = 300, kTitleY = 250, kTitleStep = 50, kTitleButtonW = 200, kTitleButtonH = 40;
constexpr int kDigitX = 560, kDigitY = 20, kDigitW = 16, kDigitH = 24;
std::vector<std::string> TitleButtons();  // NEWGAME LOAD CG MUSIC CONFIG QUIT
std::vector<sdk::graphic::ImageSet> MakeTitle();
// "sys_title_star.mng": a twinkling star, frames at (0, 0).
std::vector<sdk::graphic::ImageSet> MakeTitleStar();

// The map in its ICON form. "sys_map.mng": "BASE", "CANCEL" and the anchor
// "POS<k>on<n>" of the k-th of n places shown, at kMapSlots[n - 1][k - 1].
// "sys_map_icon.mng": the places PARK, LAKE, HILL (mask, normal, active),
// kPlaceSize square at (0, 0).
constexpr int kPlaceSize = 80;
constexpr int kMapSlots[3][3][2] = {{{360, 260}}, {{200, 280}, {520, 280}}, {{140, 300}, {380, 180}, {600, 360}}};
constexpr int kMapCancelX = 640, kMapCancelY = 540, kMapCancelW = 140, kMapCancelH = 40;
std::vector<sdk::graphic::ImageSet> MakeMap();
std::vector<sdk::graphic::ImageSet> MakeMapIcons();

// The picture gallery: entries "bg01" (3 backgrounds) and "ev01".."ev12"
// (2 visuals each).
struct gallery_picture_t {
  std::string folder;  // "image/back" or "image/visual"
  std::string name;    // e.g. "ev01a"
  sdk::graphic::Image image;
};
std::vector<gallery_picture_t> MakeGalleryPictures();
// "sys_cg.mng": "BASE", slots "CG00".."CG11" (kCgThumbW x kCgThumbH at
// (kCgX + kCgStepX * (i % 4), kCgY + kCgStepY * (i / 4))), page buttons
// "PAGE0", "PAGE1" (both at kCgPageX, kCgPageY) and "RETURN".
constexpr int kCgThumbW = 160, kCgThumbH = 120, kCgX = 40, kCgY = 80, kCgStepX = 180, kCgStepY = 150;
constexpr int kCgPageX = 720, kCgPageY = 544, kCgPageSize = 32;
constexpr int kReturnX = 480, kReturnY = 540, kReturnW = 140, kReturnH = 40;
std::vector<sdk::graphic::ImageSet> MakeCgGallery();
// "sys_cg_thumb.mng": per entry "<name>a" and "<name>a/over/on" thumbnails,
// badges "1".."3", "EMPTY#mask" and "EMPTY#disable".
std::vector<sdk::graphic::ImageSet> MakeCgThumbs();

// The music gallery: tracks "BGM101".."BGM122" (sound/bgm, short loops).
constexpr int kTrackCount = 22;
std::vector<sound_file_t> MakeTracks();
// "sys_bgm.mng": "BASE", rows "POS00".."POS19" (kRowW x kRowH, two columns:
// (kRowX + kRowStepX * (r % 2), kRowY + kRowStepY * (r / 2))), "TITLE", the
// knob "BAR" over "BAR#mask", the controls CANCEL, UP, DOWN, PLAY, STOP,
// BACK, NEXT and each track's title layer "T_<track>".
constexpr int kRowX = 30, kRowY = 80, kRowStepX = 250, kRowStepY = 44, kRowW = 240, kRowH = 36;
constexpr int kKnobX = 530, kKnobY = 80, kKnobW = 20, kKnobH = 40, kBgmTrackH = 436;
constexpr int kControlY = 540, kControlW = 80, kControlH = 40;
constexpr int kPlayX = 30, kStopX = 120, kBackX = 210, kNextX = 300, kBgmCancelX = 660;
constexpr int kTitleAreaX = 580, kTitleAreaY = 80;
std::vector<sdk::graphic::ImageSet> MakeBgmGallery();
// "sys_bgm_rows.mng": per track the row's normal, active and disable layers at (0, 0).
std::vector<sdk::graphic::ImageSet> MakeBgmRows();
// "sys_bgm_pics.mng": per track its picture at (0, 0).
std::vector<sdk::graphic::ImageSet> MakeBgmPictures();

}  // namespace samplegen
