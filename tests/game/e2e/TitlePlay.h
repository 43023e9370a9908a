#pragma once
// The sample game's title menu and map for the end-to-end players.
#include <utility>

#include "ScriptedPlayer.h"
#include "screens/MapMode.h"
#include "screens/SystemMode.h"

namespace sample_play {

inline bool InSystemScreen() { return dynamic_cast<cSystemMode*>(State()) != nullptr; }
inline bool InMap() { return dynamic_cast<cMapMode*>(State()) != nullptr; }

// The layouts of tools/samplegen/TitleArt.h: title button i (NEW GAME 0,
// LOAD, PICTURES, MUSIC, SETTINGS, QUIT 5) 200 x 40 at (300, 250 + 50 i);
// the places PARK, LAKE, HILL 80 x 80 at (140, 300), (380, 180), (600, 360);
// the map's TITLE button 140 x 40 at (640, 540).
inline std::pair<int, int> TitleButton(int i) { return {400, 250 + 50 * i + 20}; }
inline std::pair<int, int> MapPlace(int i) {
  static const int corners[3][2] = {{140, 300}, {380, 180}, {600, 360}};
  return {corners[i][0] + 40, corners[i][1] + 40};
}
inline std::pair<int, int> MapCancel() { return {640 + 70, 540 + 20}; }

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
