// The music gallery of cSystemMode: the scrolling list, the controls, the
// scroll bar and the current track's pictures.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/SystemCommand.h"
#include "graphic/blend/Blend.h"
#include "mode/ScreenImage.h"
#include "scene/Saturate.h"
#include "screens/SystemMode.h"
#include "sound/SoundAction.h"
#include "strings/Strings.h"

using sdk::graphic::Image;

namespace {

// The music controls' spots.
enum : int { PLAY = 1000, STOP = 1001, NEXT_TRACK = 1002, BACK_TRACK = 1003, BAR = 1004 };
constexpr int kScrollStep = 4;  // two rows of the two columns
// The track the gallery opens with, when listed.
constexpr const char* kFirstTrack = "BGM102";

}  // namespace

void cSystemMode::AddBgmSpot(const std::string& file, const std::string& title) {
  // A later entry matching the first track without regard to case overrides an earlier one; with
  // no match the track index stays as it was.
  if (sdk::strings::EqualsNoCase(file, kFirstTrack)) bgmIndex = static_cast<int>(bgmSpots.size());
  bgmSpots.push_back({file, title});
}

void cSystemMode::ShowBgmList(int top) {
  ClearSpots();
  const int count = static_cast<int>(bgmSpots.size());
  // Row r shows track top + r in the slot of layer "POS" with r in two digits. Its spot is
  // FIRST_SPOT plus the track's list index, not the row, so BgmCommand maps a spot straight back
  // to a track.
  for (int r = 0; r < kBgmRows && top + r < count; ++r) {
    const int j = top + r;
    if (j < 0) continue;
    const int spot = SystemCommand::FIRST_SPOT + j;
    Image slot;
    int pos[2] = {0, 0};
    open.GetImagePos(sdk::strings::Format("POS%02d", r).c_str(), slot, pos);
    open2.SetSpotAt(bgmSpots[j].file.c_str(), spot, pos[0], pos[1]);
    SetSpotImage(MASK, slot, pos[0], pos[1], spot);
    // There are two columns: left and up link one and two spots back, right and down one and two
    // forward. The first row's left and the first two rows' up issue BACK; the last slot's right
    // and the last two slots' down issue NEXT.
    if (r > 0) SetFocusLink(spot, KEY_LEFT, spot - 1); else SetFocusCommand(spot, KEY_LEFT, SystemCommand::BACK);
    if (r > 1) SetFocusLink(spot, KEY_UP, spot - 2); else SetFocusCommand(spot, KEY_UP, SystemCommand::BACK);
    if (r < kBgmRows - 1) SetFocusLink(spot, KEY_RIGHT, spot + 1);
    else SetFocusCommand(spot, KEY_RIGHT, SystemCommand::NEXT);
    if (r < kBgmRows - 2) SetFocusLink(spot, KEY_DOWN, spot + 2);
    else SetFocusCommand(spot, KEY_DOWN, SystemCommand::NEXT);
  }
  open.SetSpot("CANCEL", SystemCommand::CANCEL);
  open.SetSpot("DOWN", SystemCommand::NEXT);
  open.SetSpot("UP", SystemCommand::BACK);
  open.SetSpot("PLAY", PLAY);
  open.SetSpot("STOP", STOP);
  open.SetSpot("BACK", BACK_TRACK);
  open.SetSpot("NEXT", NEXT_TRACK);
  open.SetSpot("BAR", BAR);
  ShowBgmTitle(top);
}

void cSystemMode::ShowBgmTitle(int top) {
  const int count = static_cast<int>(bgmSpots.size());
  for (int r = 0; r < kBgmRows && top + r < count; ++r) {
    const int j = top + r;
    // The selected track's spot is disabled and the others on the page are enabled.
    if (j >= 0) EnableSpot(SystemCommand::FIRST_SPOT + j, j != bgmIndex);
  }
  if (bgmIndex < 0 || bgmIndex >= count) return;
  open3.GetImagePos(bgmSpots[bgmIndex].file.c_str(), filePicture, filePicturePos);
  open.GetImagePos(bgmSpots[bgmIndex].title.c_str(), titlePicture, titlePicturePos);
  // The file picture's position is shifted by titleOrigin with saturation, so large offsets stop
  // at the int limits instead of wrapping.
  filePicturePos[0] = SaturatingAdd(filePicturePos[0], titleOrigin[0]);
  filePicturePos[1] = SaturatingAdd(filePicturePos[1], titleOrigin[1]);
}

void cSystemMode::PlayBgm() {
  if (bgmIndex < 0 || bgmIndex >= static_cast<int>(bgmSpots.size())) return;
  cSoundAction::Instance()->Play(0, bgmSpots[bgmIndex].file.c_str(), true);
}

void cSystemMode::DrawBgm() {
  if (bgmSpots.empty()) return;
  if (filePicture.IsValid()) sdk::graphic::BlendBlt(ScreenImage, filePicture, filePicturePos[0], filePicturePos[1]);
  if (titlePicture.IsValid())
    sdk::graphic::BlendBlt(ScreenImage, titlePicture, titlePicturePos[0], titlePicturePos[1]);
  if (!knob.IsValid()) return;
  // A list that does not scroll keeps the knob at the top of its track.
  std::int64_t offset = scrollRange > 0 ? std::int64_t{position} * travel / scrollRange : 0;
  offset = std::clamp<std::int64_t>(offset, 0, std::max(travel, 0));
  sdk::graphic::BlendBlt(ScreenImage, knob, knobPos[0], SaturateToInt(knobPos[1] + offset));
}

bool cSystemMode::BgmCommand(int command) {
  if (bgmSpots.empty()) return false;
  const int count = static_cast<int>(bgmSpots.size());
  switch (command) {
    case SystemCommand::NEXT:
      if (position < scrollRange) {
        PlaySystemSE("sys_se05.ogg", false);
        position += kScrollStep;
        ShowBgmList(position);
      }
      return true;
    case SystemCommand::BACK:
      if (position > 0) {
        PlaySystemSE("sys_se05.ogg", false);
        // Clamped at 0, so a top of 2 steps back to 0, not -2.
        position = std::max(position - kScrollStep, 0);
        ShowBgmList(position);
      }
      return true;
    case PLAY:
      PlayBgm();
      return true;
    case STOP:
      cSoundAction::Instance()->Stop(0);
      return true;
    case NEXT_TRACK:
      // Wraps at both ends: with five tracks, index 4 goes to 0, and on BACK_TRACK 0 goes to 4.
      bgmIndex = bgmIndex + 1 >= count ? 0 : bgmIndex + 1;
      PlayBgm();
      ShowBgmList(position);
      return true;
    case BACK_TRACK:
      bgmIndex = bgmIndex - 1 < 0 ? count - 1 : bgmIndex - 1;
      PlayBgm();
      ShowBgmList(position);
      return true;
    case BAR: {
      // A bar with no travel, or a list that does not scroll, takes no press;
      // the press never leaves the list's range.
      if (travel <= 0 || scrollRange <= 0) return true;
      // The press height below the knob's top maps back through the same ratio and is rounded down
      // to a multiple of four: y 100, knob top 40, range 20 and travel 120 give 10, then 8.
      std::int64_t top = (std::int64_t{GetMouseY()} - knobPos[1]) * scrollRange / travel;
      top = std::clamp<std::int64_t>(top, 0, scrollRange) & ~std::int64_t{kScrollStep - 1};
      if (top != position) {
        position = static_cast<int>(top);
        PlaySystemSE("sys_se05.ogg", false);
        ShowBgmList(position);
      }
      return true;
    }
    default:
      break;
  }
  // Any other command is taken as a track spot, with j the track's list index as set in
  // ShowBgmList.
  const int j = command - SystemCommand::FIRST_SPOT;
  if (j >= 0 && j < count) {
    bgmIndex = j;
    PlayBgm();
    ShowBgmList(position);
    return true;
  }
  // False lets the caller handle commands that are neither music controls nor track spots.
  return false;
}
