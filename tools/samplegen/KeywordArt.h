#pragma once
// The frame sets, pictures and sounds of the keyword and memories lists, their
// notices and the mini game.

#include <string>
#include <utility>
#include <vector>

#include "graphic/Image.h"
#include "graphic/ImageInfo.h"

namespace samplegen {

// Keyword list: cells kKwCellW x kKwCellH from (kKwAreaX, kKwAreaY), icons
// kItemIcon square at the cell's corner; labels at (kLabelX, kLabelY); the
// close button kCloseW x kCloseH at (kCloseX, kCloseY).
constexpr int kKwAreaX = 80, kKwAreaY = 120, kKwCellW = 90, kKwCellH = 100, kItemIcon = 64;
constexpr int kLabelX = 80, kLabelY = 430, kInfoY = 470;
constexpr int kCloseX = 640, kCloseY = 530, kCloseW = 120, kCloseH = 40;
// Memories list: cells kMemCellW x kMemCellH from (kMemAreaX, kMemAreaY);
// the thumb kMemBarW x kMemThumbH at (kMemBarX, kMemBarY) over a track
// kMemTrackH long; BACK above and NEXT below the track.
constexpr int kMemAreaX = 80, kMemAreaY = 110, kMemCellW = 90, kMemCellH = 140;
constexpr int kMemBarX = 752, kMemBarY = 110, kMemBarW = 20, kMemThumbH = 40, kMemTrackH = 260;
// Mini game: the gauge kGaugeW x kGaugeH at (kGaugeX, kGaugeY); the buttons
// KEYWORD, BACK, NEXT, CANCEL kKestraButtonW x kKestraButtonH in a row from
// (kKestraButtonX, kKestraButtonY), kKestraButtonStep apart.
constexpr int kGaugeX = 200, kGaugeY = 24, kGaugeW = 400, kGaugeH = 18;
constexpr int kKestraButtonX = 220, kKestraButtonY = 80, kKestraButtonStep = 94;
constexpr int kKestraButtonW = 86, kKestraButtonH = 30;

// name -> the label's ASCII text.
using item_t = std::pair<std::string, std::string>;

std::vector<sdk::graphic::ImageSet> MakeKeywordList();
std::vector<sdk::graphic::ImageSet> MakeMemoryList();
// Icons per item (mask, normal, active, disable); with plates, also "NEW"
// and "EMPTY".
std::vector<sdk::graphic::ImageSet> MakeItemIcons(const std::vector<item_t>& items, unsigned hue, bool plates);
std::vector<sdk::graphic::ImageSet> MakeItemLabels(const std::vector<item_t>& items);
// The notice: a panel, the icon's place and eight frames: a plate with its
// star, which then turns gold in a widening flash.
std::vector<sdk::graphic::ImageSet> MakeNotice(const std::string& title);
std::vector<sdk::graphic::ImageSet> MakeKestraFrames();

struct picture_t {
  std::string name;  // file name in "system", without ".png"
  sdk::graphic::Image image;
};
std::vector<picture_t> MakeKestraPictures();
// name (in "sound/se", without ".ogg") and mono samples at 44.1 kHz.
std::vector<std::pair<std::string, std::vector<float>>> MakeKestraSounds();

}  // namespace samplegen
