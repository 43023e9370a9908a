// The picture gallery of cSystemMode: entries, pages and the viewer.
#include <exception>
#include <string>

#include "core/SystemCommand.h"
#include "data/GameParam.h"
#include "graphic/blend/Blend.h"
#include "mode/ScreenImage.h"
#include "scene/ImageView.h"
#include "scene/Saturate.h"
#include "scene/ScreenView.h"
#include "screens/SystemMode.h"
#include "strings/Strings.h"

using sdk::graphic::Image;

namespace {

constexpr int kPageSpot = 9000;    // page button p is spot 9000 + p
constexpr int kPageButtonStep = 40;  // earlier page buttons stand this far left
constexpr int kMaxVariants = 24;   // letters a..x

// Background entries ("BG", "SG") rather than full-screen visuals.
bool IsBackground(const char* name) {
  // substr(0, 2) keeps a one-letter name whole, so "B" is not a background, and the comparison
  // ignores case, so "bg01" counts as one.
  const std::string head = std::string(name).substr(0, 2);
  return sdk::strings::EqualsNoCase(head, "BG") || sdk::strings::EqualsNoCase(head, "SG");
}

}  // namespace

// A background returns the caller's value once the expression "$ゲームクリア" evaluates nonzero, and 0
// before that; any other name returns the evaluation of "@" plus the name.
int cSystemMode::IsUnlocked(const char* name, int value) {
  cGameParam* param = cGameParam::Instance();
  if (IsBackground(name)) return param->Evaluate("$ゲームクリア") != 0 ? value : 0;
  return param->Evaluate((std::string("@") + name).c_str());
}

void cSystemMode::AddCgSpot(const std::string& name, const std::string& variants) {
  // The index is taken before push_back, so it fixes both the spot id FIRST_SPOT + i and the slot
  // name CGnn with nn = i % kCgPerPage.
  const int i = static_cast<int>(cgSpots.size());
  cgSpots.push_back({name, ReadSaturatedInt(variants.c_str())});
  const int spot = SystemCommand::FIRST_SPOT + i;
  // The unlocked value also names the badge image, so a value of 3 looks up image "3" in open2 and
  // stamps it onto both thumbnails.
  const int unlocked = IsUnlocked(name.c_str(), cgSpots.back().variants);
  Image normal, focus;
  open2.GetImage(sdk::strings::Format("%sa", name.c_str()).c_str(), normal);
  open2.GetImage(sdk::strings::Format("%sa/over/on", name.c_str()).c_str(), focus);
  if (unlocked != 0) {
    Image badge;
    int pos[2] = {0, 0};
    if (open2.GetImagePos(std::to_string(unlocked).c_str(), badge, pos)) {
      // The thumbnails share their pixels with the frame set: drawn once.
      if (focus.IsValid()) sdk::graphic::BlendBlt(focus, badge, pos[0], pos[1]);
      if (normal.IsValid()) sdk::graphic::BlendBlt(normal, badge, pos[0], pos[1]);
    }
  }
  int slot[2] = {0, 0};
  // Entries on different pages reuse the same slot positions, and only ShowCgPage keeps them apart
  // by showing one page's spots.
  open.GetPos(sdk::strings::Format("CG%02d", i % kCgPerPage).c_str(), slot);
  SetSpotImage(NORMAL, normal, slot[0], slot[1], spot);
  SetSpotImage(ACTIVE, focus, slot[0], slot[1], spot);
  open2.SetSpotAt("EMPTY", spot, slot[0], slot[1]);
  // A locked entry keeps its images and position but cannot be chosen.
  if (unlocked == 0) EnableSpot(spot, false);
}

void cSystemMode::ShowCgPage(int page) {
  // The current page's button is disabled and the others enabled; only buttons 0 to 3 are touched.
  for (int b = 0; b < 4; ++b) EnableSpot(kPageSpot + b, b != page);
  for (size_t i = 0; i < cgSpots.size(); ++i)
    ShowSpot(SystemCommand::FIRST_SPOT + static_cast<int>(i), static_cast<int>(i) / kCgPerPage == page);
}

bool cSystemMode::CgCommand(int command) {
  if (cgSpots.empty()) return false;
  if (command == SystemCommand::NEXT) {
    // At either end the step does nothing, but the command still counts as handled.
    if (position < lastPage) {
      PlaySystemSE("sys_se05.ogg", false);
      ShowCgPage(++position);
    }
    return true;
  }
  if (command == SystemCommand::BACK) {
    if (position > 0) {
      PlaySystemSE("sys_se05.ogg", false);
      ShowCgPage(--position);
    }
    return true;
  }
  // A page button jumps straight to its page; for example, command 9002 with lastPage 3 shows page
  // 2.
  if (command >= kPageSpot && command - kPageSpot <= lastPage) {
    PlaySystemSE("sys_se05.ogg", false);
    position = command - kPageSpot;
    ShowCgPage(position);
    return true;
  }
  // Any other command is read as a thumbnail spot; one outside the entries is left unhandled.
  const int i = command - SystemCommand::FIRST_SPOT;
  if (i >= 0 && i < static_cast<int>(cgSpots.size())) {
    const cg_spot entry = cgSpots[i];
    ViewCg(entry.name.c_str(), entry.variants);
    return true;
  }
  return false;
}

void cSystemMode::ViewCg(const char* name, int variants) {
  cImageView* view = cImageView::Instance();
  cScreenView* screen = cScreenView::Instance();
  view->Clear();
  screen->End();
  PlaySystemSE("sys_se02.ogg", false);
  const bool background = IsBackground(name);
  SetActive(false);
  int k = 0;
  // Letters run a, b, c and so on; locked letters are skipped without being shown, and the loop
  // also ends when Update fails.
  while (Update() && k < variants) {
    const std::string variant = sdk::strings::Format("%s%c", name, 'a' + k);
    if (IsUnlocked(variant.c_str(), 1) == 0) {
      ++k;
      continue;
    }
    view->Clear();
    if (background) {
      try {
        view->Assign(0, variant.c_str());
      } catch (const std::exception&) {
        // A letter that cannot be loaded does not count: the next one is tried.
        ++variants;
        ++k;
        if (variants > kMaxVariants) return;
        continue;
      }
    } else {
      view->SetVisual(variant.c_str());
    }
    screen->Start();
    bool next = false;
    while (!next && Update()) {
      // Render reports whether the view is still moving, and the loop waits only when it is still,
      // so transitions run at full rate.
      const bool moving = screen->Render(ScreenImage);
      Present(ScreenImage, true);
      const int command = GetCommand();
      // Cancel leaves the whole viewer, while Advance moves to the next letter, and after the last
      // letter the outer loop ends.
      if (command == SystemCommand::CANCEL) {
        PlaySystemSE("sys_se04.ogg", false);
        screen->End();
        return;
      }
      if (command == SystemCommand::ADVANCE) {
        PlaySystemSE("sys_se02.ogg", false);
        ++k;
        next = true;
      } else if (!moving) {
        Wait();
      }
    }
    screen->End();
  }
}

void cSystemMode::PrepareGalleries() {
  position = 0;
  // lastPage = (count - 1) / kCgPerPage, and with no entries it is 0.
  lastPage = cgSpots.empty() ? 0 : static_cast<int>((cgSpots.size() - 1) / kCgPerPage);
  for (int p = 0; p <= lastPage; ++p)
    open.SetSpotAt(sdk::strings::Format("PAGE%d", p).c_str(), kPageSpot + p, (p - lastPage) * kPageButtonStep, 0);
  if (!bgmSpots.empty()) {
    open.GetPos("TITLE", titleOrigin);
    PlayBgm();
  }
  // scrollRange is how many music rows exceed the visible kBgmRows, and it is negative when the
  // whole list fits.
  scrollRange = static_cast<int>(bgmSpots.size()) - kBgmRows;
  knob = Image();
  knobPos[0] = knobPos[1] = 0;
  open.GetImagePos("BAR", knob, knobPos);
  int trackPos[2] = {0, 0}, trackSize[2] = {0, 0};
  open.GetRect("BAR#mask", trackPos, trackSize);
  // travel is the track height less the knob height, the distance the knob can move; with no knob
  // image it is the whole track.
  travel = trackSize[1] - (knob.IsValid() ? knob.Height() : 0);
  if (!cgSpots.empty()) ShowCgPage(0);
  if (!bgmSpots.empty()) ShowBgmList(0);
}
