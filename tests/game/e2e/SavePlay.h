#pragma once
// The sample game's save and load screen, and what the reading screen shows
// of the story, for the end-to-end players.
#include <utility>

#include "ScriptedPlayer.h"
#include "data/LogData.h"
#include "scene/ImageScreen.h"

namespace sample_play {

// The sample's layout (tools/samplegen/SaveArt.h): box i at (320 + 236 (i / 5),
// 70 + 62 (i mod 5)), quick box q at (24, 410 + 62 q), both 220 x 52, the
// badge "NEW" 40 x 16 at (174, 4) inside a box, solid 0xE04040 left of its
// label; page button i at (320 + 46 i, 396), 40 x 30; EXT at (320, 460),
// 110 x 36; menu buttons in TitlePlay.h.
inline std::pair<int, int> Box(int i) { return {320 + 236 * (i / 5), 70 + 62 * (i % 5)}; }
inline std::pair<int, int> SlotCentre(int i) { return {Box(i).first + 110, Box(i).second + 26}; }
inline std::pair<int, int> QuickCentre(int q) { return {24 + 110, 410 + 62 * q + 26}; }
inline std::pair<int, int> PageCentre(int i) { return {320 + 46 * i + 20, 396 + 15}; }
inline const std::pair<int, int> kExtCentre = {320 + 55, 460 + 18};

// What the reading screen shows of the story: scene, backlog length, newest
// message.
struct story_t {
  std::uint64_t scene = 0;
  int count = 0;
  std::string newest;
  bool operator==(const story_t& o) const { return scene == o.scene && count == o.count && newest == o.newest; }
};
inline story_t Story() {
  return {HashOf(cImageScreen::Instance()->GetCurrent()), cLogData::Instance()->Count(), Newest()};
}

}  // namespace sample_play
