#pragma once
// The pictures and frame sets of the sample game, all drawn in code.

#include <string>
#include <vector>

#include "graphic/ImageInfo.h"

namespace samplegen {

// Screen size of the game.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// Size of the actor pictures.
constexpr int kActorWidth = 300;
constexpr int kActorHeight = 500;

// Backgrounds, 800x600, 3 bytes per pixel: "bg_room", "bg_park", "bg_night".
std::vector<std::string> BackgroundNames();
sdk::graphic::Image MakeBackground(const std::string& name);

// Actor pictures with alpha, kActorWidth x kActorHeight, 4 bytes per pixel.
// who: "mei" or "ken"; expression 1 smiling, 2 surprised.
sdk::graphic::Image MakeActor(const std::string& who, int expression);

// Tint filters of the actor variants, 3 bytes per pixel, actor-sized:
// 'b' evening light, 'c' night light.
sdk::graphic::Image MakeFilter(char variant);

// Frame set of the message window (800x600 frame): layers "name", "base",
// "text_box", "name_box" and "wait".
std::vector<sdk::graphic::ImageSet> MakeMessageBox();
// Indicator animations; titles are frame durations in 40 ms units.
constexpr int kIndicatorSize = 24;
std::vector<sdk::graphic::ImageSet> MakeWaitIndicator();
std::vector<sdk::graphic::ImageSet> MakeSkipIndicator();
std::vector<sdk::graphic::ImageSet> MakeAutoIndicator();
// Shortcut bar (800x600 frame): per button "<TITLE>#mask", "#normal",
// "#active", "#disable" and "#label" layers.
std::vector<std::string> ShortcutTitles();
std::vector<sdk::graphic::ImageSet> MakeShortcuts();

}  // namespace samplegen
