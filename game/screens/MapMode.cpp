/*
 * Implements the map state. AddLine collects places and options from the block lines. Run turns
 * them into spots over the chosen background and shows them until the player picks a place or the
 * extra button, or cancels; a pick is stored in RESULT. Options are read in line order, so FILE
 * drops only the places listed before it. Place spots follow the line index and leave FIRST_SPOT
 * to the BLOCK button.
 */
#include "screens/MapMode.h"

#include "core/GameCore.h"
#include "core/SystemCommand.h"
#include "data/GameParam.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "mode/ScreenImage.h"
#include "mode/SpotMapper.h"
#include "scene/Anime.h"
#include "scene/ImageScreen.h"
#include "scene/ImageView.h"
#include "scene/ScreenView.h"
#include "strings/Strings.h"

using sdk::graphic::Image;

namespace {
// One past FIRST_SPOT, which belongs to the BLOCK button.
constexpr int kFirstPlace = SystemCommand::FIRST_SPOT + 1;
}  // namespace

cStateBase* cMapMode::Create() { return new cMapMode; }

cMapMode::cMapMode() {
  BindKey(KEY_TAB, SystemCommand::MENU);
  BindKey(KEY_BACKSPACE, SystemCommand::MENU);
  BindKey(KEY_RBUTTON_UP, SystemCommand::MENU);
  BindKey(KEY_SPACE, SystemCommand::ADVANCE);
  BindKey(KEY_ENTER, SystemCommand::ADVANCE);
  BindKey(KEY_LBUTTON_DOWN, SystemCommand::ADVANCE);
}

cMapMode::~cMapMode() = default;

void cMapMode::AddLine(const char* line) {
  const std::string text = line ? line : "";
  // A line with ':' is a place even if it also holds '=', so "a=b:c" is a place with layer "a=b"
  // and icon "c".
  if (text.find('=') == std::string::npos || text.find(':') != std::string::npos) {
    const std::vector<std::string> pieces = sdk::strings::Split(text, ":");
    if (pieces.empty()) return;
    data_t place;
    place.layer = sdk::strings::Trim(pieces[0]);
    if (pieces.size() > 1) place.icon = sdk::strings::Trim(pieces[1]);
    if (pieces.size() > 2) place.condition = sdk::strings::Trim(pieces[2]);
    entries.push_back(place);
    return;
  }
  const std::vector<std::string> pieces = sdk::strings::Split(text, "=");
  if (pieces.size() < 2) return;
  const std::string key = sdk::strings::Trim(pieces[0]), value = sdk::strings::Trim(pieces[1]);
  auto is = [&](const char* name) { return sdk::strings::EqualsNoCase(key, name); };
  if (is("FILE")) {
    // Places read before a FILE line are dropped.
    entries.clear();
    frameSet = value;
  } else if (is("BASE")) {
    background = value;
  } else if (is("BLOCK")) {
    block = value;
  } else if (is("CANCEL")) {
    cancelScript = value;
  } else if (is("ICON")) {
    iconSet = value;
  }
}

void cMapMode::Run() {
  ClearSpots();
  cImageView::Instance()->Clear();
  cScreenView::Instance()->Finish();
  cGameParam* param = cGameParam::Instance();
  param->Set("RESULT", 0);

  cSpotMapper mapper(this);
  mapper.Load(frameSet.c_str());
  Image picture;
  mapper.GetImage(background.c_str(), picture);
  sdk::graphic::BlendBlt(ScreenImage, picture, 0, 0);
  Image backdrop;
  sdk::graphic::Copy(backdrop, ScreenImage);
  sdk::graphic::Copy(cImageScreen::Instance()->GetCurrent(), ScreenImage);

  if (!cancelScript.empty()) mapper.SetSpot("CANCEL", SystemCommand::CANCEL);
  if (!block.empty()) mapper.SetSpot(block.c_str(), SystemCommand::FIRST_SPOT);

  std::vector<data_t> kept;
  for (size_t i = 0; i < entries.size(); ++i) {
    data_t place = entries[i];
    // A condition that evaluates to 0 hides the place, but its index still counts. With three
    // places and the second hidden, the others keep spots 23 and 25.
    if (!place.condition.empty() && param->Evaluate(place.condition.c_str()) == 0) continue;
    place.spot = kFirstPlace + static_cast<int>(i);
    kept.push_back(place);
  }
  // From here entries holds only the shown places, with their spots, for the drawing and anchor
  // passes below.
  entries = kept;

  std::vector<cAnime> animes;
  if (iconSet.empty()) {
    for (const data_t& place : entries) {
      mapper.SetSpot(place.layer.c_str(), place.spot);
      if (place.icon.empty()) continue;
      int pos[2] = {0, 0};
      mapper.GetPos(place.layer.c_str(), pos);
      // Each animation is drawn at its place layer's position; a place without an icon gets its
      // spot but no animation.
      animes.emplace_back(sdk::strings::Format("map_%s.mng", place.icon.c_str()).c_str(), pos[0], pos[1]);
    }
  } else {
    cSpotMapper icons(this);
    icons.Load(iconSet.c_str());
    const int n = static_cast<int>(entries.size());
    for (int k = 1; k <= n; ++k) {
      int pos[2] = {0, 0};
      // Anchors depend on how many places are shown: the third of five shown uses "POS3on5".
      mapper.GetPos(sdk::strings::Format("POS%don%d", k, n).c_str(), pos);
      icons.SetSpotAt(entries[k - 1].layer.c_str(), entries[k - 1].spot, pos[0], pos[1]);
    }
  }

  BuildFocusChain();
  FocusFirstSpot();
  SetActive(true);
  while (Update()) {
    sdk::graphic::Copy(ScreenImage, backdrop);
    DrawSpots(ScreenImage);
    for (cAnime& anime : animes) anime.Draw(ScreenImage);
    Present(ScreenImage, false);
    int command = GetCommand();
    // Without a cancel script, CANCEL falls through to the system commands.
    if (command == SystemCommand::CANCEL && !cancelScript.empty()) {
      PlaySystemSE("sys_se10.ogg", false);
      cGameCore::Instance()->Start(cancelScript.c_str());
      return;
    }
    if (command >= SystemCommand::FIRST_SPOT) {
      // The block button gives 0 and place i gives i + 1; for example, spot 25 gives 3.
      param->Set("RESULT", command - SystemCommand::FIRST_SPOT);
      PlaySystemSE("sys_se11.ogg", false);
      return;
    }
    if (!iconSet.empty() && command == SystemCommand::MENU) command = SystemCommand::MENU_FROM_MAP;
    ExecuteSystemCommand(command);
  }
  // Reached only when Update ends the loop; a pick or a cancel returns with entries still
  // filtered.
  entries.clear();
}
