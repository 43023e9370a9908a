#pragma once
// The sample game's title menu, map and memories list for the end-to-end
// players.
#include <utility>

#include "ScriptedPlayer.h"
#include "screens/MapMode.h"
#include "screens/SystemMode.h"

namespace sample_play {

inline bool InSystemScreen() { return dynamic_cast<cSystemMode*>(State()) != nullptr; }
inline bool InMap() { return dynamic_cast<cMapMode*>(State()) != nullptr; }

// The layouts of tools/samplegen/TitleArt.h: title button i (NEW GAME 0,
// LOAD, PICTURES, MUSIC, SETTINGS, QUIT 5) 200 x 40 at (300, 250 + 50 i);
// the map lays out the places it shows by their number n: the k-th (from 0)
// 80 x 80 at (360, 260) of one; (200, 280), (520, 280) of two; (140, 300),
// (380, 180), (600, 360) of three. The map's TITLE button 140 x 40 at
// (640, 540).
inline std::pair<int, int> TitleButton(int i) { return {400, 250 + 50 * i + 20}; }
inline std::pair<int, int> MapPlace(int k, int shown) {
  static const int corners[3][3][2] = {{{360, 260}}, {{200, 280}, {520, 280}}, {{140, 300}, {380, 180}, {600, 360}}};
  return {corners[shown - 1][k][0] + 40, corners[shown - 1][k][1] + 40};
}
inline std::pair<int, int> MapCancel() { return {640 + 70, 540 + 20}; }
// Choice k (from 1) 360 x 30 at (220, 200 + 44 (k - 1)); the system menu's
// button i (SAVE 0, LOAD, CONFIG, KEYWORD, MEMORY, TITLE, QUIT 6) 200 x 40
// at (540, 120 + 52 i).
inline std::pair<int, int> ChoiceCentre(int k) { return {220 + 180, 200 + 44 * (k - 1) + 15}; }
inline std::pair<int, int> MenuButtonCentre(int i) { return {540 + 100, 120 + 52 * i + 20}; }
// The memories list of tools/samplegen/KeywordArt.h: memory k's icon 64 x 64
// at (80 + 90 k, 110); k 1 is mem_stars, which the story's end unlocks.
inline std::pair<int, int> MemoryCentre(int k) { return {80 + 90 * k + 32, 110 + 32}; }

// From the title through NEW GAME to the story's first pages.
inline Player::action_t StartFromTitle() {
  auto clicked = std::make_shared<bool>(false);
  return [=]() -> std::optional<cScriptedWindow::frame_t> {
    if (*clicked) return std::nullopt;
    if (!InSystemScreen()) return cScriptedWindow::frame_t{};
    *clicked = true;
    return cScriptedWindow::frame_t{KEY_LBUTTON_DOWN, TitleButton(0).first, TitleButton(0).second};
  };
}

}  // namespace sample_play
