/*
 * Runs the modal backlog. Run freezes the current scene under the backdrop. For each scroll
 * position it builds a page of four boxes from the backlog store, each with its frame, name, text,
 * face icon, spot and focus links. An inner loop adds the scroll thumb each frame and handles
 * input. Any change of the top index leaves the inner loop, so the outer loop clamps it and
 * rebuilds the page; CANCEL or a failed Update returns.
 */
#include "screens/LogMode.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <ostream>
#include <string>

#include "core/SystemCommand.h"
#include "data/LogData.h"
#include "debug/LogStream.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "graphic/glyph/GlyphPrint.h"
#include "mode/ScreenFont.h"
#include "mode/ScreenImage.h"
#include "mode/SpotMapper.h"
#include "scene/ImageScreen.h"
#include "scene/Saturate.h"
#include "sound/SoundAction.h"
#include "strings/Strings.h"

using sdk::debug::operator<<;
using sdk::graphic::Image;

namespace {

constexpr int kBoxCount = 4;
constexpr int kFirstBox = SystemCommand::FIRST_SPOT;
constexpr int kBarSpot = 1022;
constexpr int kTextHeight = 19;
constexpr eSoundChannel kVoiceChannel = 3;

// The corner of a layer formatted with the layout letter and box k; 0, 0
// when the frame set has none.
void Corner(cSpotMapper& mapper, const char* format, char letter, int k, int pos[2]) {
  pos[0] = pos[1] = 0;
  mapper.GetPos(sdk::strings::Format(format, letter, k).c_str(), pos);
}

}  // namespace

cLogMode::cLogMode() {
  for (eKeyCode key : {KEY_ESCAPE, KEY_TAB, KEY_BACKSPACE, KEY_RBUTTON_UP}) BindKey(key, SystemCommand::CANCEL);
  for (eKeyCode key : {KEY_SPACE, KEY_ENTER, KEY_LBUTTON_DOWN}) BindKey(key, SystemCommand::ADVANCE);
  for (eKeyCode key : {KEY_PAGE_UP, KEY_WHEEL_UP}) BindKey(key, SystemCommand::BACK);
  for (eKeyCode key : {KEY_PAGE_DOWN, KEY_WHEEL_DOWN}) BindKey(key, SystemCommand::NEXT);
}

cLogMode::~cLogMode() = default;

void cLogMode::Open() {
  cLogMode mode;
  mode.Run();
}

void cLogMode::Run() {
  cSpotMapper base(this);
  base.Load("sys_log_base.mng");
  Image backdrop;
  base.GetImage("BASE", backdrop);
  sdk::graphic::BlendBlt(ScreenImage, cImageScreen::Instance()->GetCurrent(), 0, 0);
  sdk::graphic::BlendBlt(ScreenImage, backdrop, 0, 0);
  Present(ScreenImage, true);

  Image thumb;
  int bar[2] = {0, 0}, maskPos[2] = {0, 0}, trackSize[2] = {0, 0};
  base.GetImagePos("BAR", thumb, bar);
  base.GetRect("BAR#mask", maskPos, trackSize);
  // Held as 64-bit so the thumb and jump arithmetic below cannot overflow int.
  const int64_t trackH = trackSize[1];
  const int64_t thumbH = thumb.Height();

  cSpotMapper boxes(this);
  boxes.Load("sys_log_box.mng");
  Image boxImage;
  boxes.GetImage("BOX", boxImage);
  int namePos[2] = {0, 0}, nameSize[2] = {0, 0}, textPos[2] = {0, 0}, textSize[2] = {0, 0};
  boxes.GetRect("NAME", namePos, nameSize);
  boxes.GetRect("TEXT", textPos, textSize);
  const int nameCentre = SaturatingAdd(namePos[0], nameSize[0] / 2);

  cSpotMapper icons(this);
  icons.Load("sys_log_icon.mng");

  cLogData* store = cLogData::Instance();
  const int count = store->Count();
  // With 10 messages maxTop is 6 and the first page shows messages 6 to 9; with 4 or fewer
  // messages it is 0.
  const int maxTop = std::max(count - kBoxCount, 0);
  int64_t top = maxTop;

  Image page, frame;
  sdk::graphic::GlyphPrint printer(&page);
  printer.SetHeight(kTextHeight);
  printer.SetFace(kScreenFace);
  printer.SetBold(false);
  printer.lineWidth = textSize[0];
  printer.outline = true;

  std::string voices[kBoxCount];
  while (Update()) {
    // Clamping here also brings a track jump beyond either end back into 0..maxTop.
    top = std::clamp<int64_t>(top, 0, maxTop);
    ClearSpots();
    // page keeps the frozen scene and the backdrop plus this position's boxes, so the inner loop
    // only has to add the thumb.
    sdk::graphic::Copy(page, ScreenImage);
    // The box layout alternates with the parity of top, so scrolling by one switches between the A
    // and B corners.
    const char letter = top % 2 != 0 ? 'A' : 'B';
    for (int k = 0; k < kBoxCount; ++k) {
      const int spot = kFirstBox + k;
      message_t message;
      store->Get(static_cast<int>(top) + k, message);
      int box[2];
      Corner(base, "BOX_%c%d", letter, k, box);
      sdk::graphic::BlendBlt(page, boxImage, box[0], box[1]);
      boxes.SetSpotAt("BOX", spot, box[0], box[1]);
      // Half the name's width estimated at 9.5 pixels a byte.
      const int64_t half = static_cast<int64_t>(std::min<size_t>(message.name.size(), INT32_MAX)) * kTextHeight / 4;
      printer.Print(SaturateToInt(int64_t{box[0]} + nameCentre - half), SaturatingAdd(box[1], namePos[1]),
                    message.name.c_str());
      printer.Print(SaturatingAdd(box[0], textPos[0]), SaturatingAdd(box[1], textPos[1]), message.text.c_str());
      int face[2];
      Corner(base, "FACE_%c%d", letter, k, face);
      icons.SetSpotAt(message.code.c_str(), spot, face[0], face[1]);
      SetFocusLink(spot, KEY_UP, spot - 1);
      SetFocusLink(spot, KEY_DOWN, spot + 1);
      // The top and bottom boxes scroll instead of leaving the page, so the arrows can walk past
      // the messages shown.
      if (k == 0) SetFocusCommand(spot, KEY_UP, SystemCommand::BACK);
      if (k == kBoxCount - 1) SetFocusCommand(spot, KEY_DOWN, SystemCommand::NEXT);
      voices[k] = message.voice;
      // voices keeps each box's voice so that a later pick of the box can play it once the page is
      // built.
      if (voices[k].empty()) EnableSpot(spot, false);
    }
    base.SetSpot("BACK", SystemCommand::BACK);
    base.SetSpot("NEXT", SystemCommand::NEXT);
    SetFocusCommand(SystemCommand::BACK, KEY_UP, SystemCommand::BACK);
    SetFocusLink(SystemCommand::BACK, KEY_DOWN, kFirstBox);
    SetFocusCommand(SystemCommand::NEXT, KEY_DOWN, SystemCommand::NEXT);
    SetFocusLink(SystemCommand::NEXT, KEY_UP, kFirstBox + kBoxCount - 1);
    base.SetSpot("BAR", kBarSpot);

    // span is at least 1 to avoid a division by zero; with maxTop 0 the thumb stays at its place.
    const int64_t span = maxTop > 0 ? maxTop : 1;
    // A new scroll position leaves the inner loop; the outer one rebuilds.
    bool rebuild = false;
    while (!rebuild && Update()) {
      sdk::graphic::Copy(frame, page);
      // The thumb moves down the track's free length in proportion: a 300 track, a 40 thumb and
      // top 3 of maxTop 6 put it 130 below its place.
      sdk::graphic::BlendBlt(frame, thumb, bar[0], SaturateToInt(bar[1] + (trackH - thumbH) * top / span));
      Present(frame, true);
      const int command = GetCommand();
      if (command == SystemCommand::CANCEL) {
        PlaySystemSE("sys_se04.ogg", false);
        return;
      }
      if (command == kBarSpot) {
        // Without a track length the press has no place on the track.
        if (trackH > 0) {
          // The track is split into maxTop + 1 equal bands. With maxTop 6 and a 300-pixel track, a
          // press 150 below the thumb's place gives 7 * 150 / 300 = 3.
          const int64_t t = (maxTop + 1) * (GetMouseY() - int64_t{bar[1]}) / trackH;
          if (t != top) {
            top = t;
            PlaySystemSE("sys_se05.ogg", false);
            rebuild = true;
          }
        }
      } else if (command == SystemCommand::BACK && top > 0) {
        --top;
        PlaySystemSE("sys_se14.ogg", false);
        rebuild = true;
      } else if (command == SystemCommand::NEXT && top < maxTop) {
        ++top;
        PlaySystemSE("sys_se14.ogg", false);
        rebuild = true;
      } else if (command >= kFirstBox && command < kFirstBox + kBoxCount &&
                 !voices[command - kFirstBox].empty()) {
        // A voice that cannot be played is logged; the screen stays open.
        try {
          cSoundAction::Instance()->Play(kVoiceChannel, voices[command - kFirstBox].c_str(), false);
        } catch (const std::exception& e) {
          sdk::debug::log_stream() << e << std::endl;
        }
      }
      // After a scroll the wait is skipped so the outer loop rebuilds the page at once.
      if (!rebuild) Wait();
    }
  }
}
