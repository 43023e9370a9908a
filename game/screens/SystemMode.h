#pragma once
#include <string>
#include <vector>

#include "core/StateBase.h"
#include "graphic/Image.h"
#include "mode/GameBase.h"
#include "mode/SpotMapper.h"
#include "scene/Anime.h"

// The data-driven screen of the word "system": a title-style menu, a picture
// gallery or a music gallery, described by the block that follows the word,
// one "KEY:a1:a2:..." line per element (keys without case, fields trimmed;
// a condition is an expression, empty counts as true; a number is a leading
// decimal integer, none reads 0). Frame sets come from the folder "system".
//   OPEN / OPEN2 / OPEN3:set   the first, second and third frame set
//   BASE:layer:cond            draws a layer of the first set into the screen
//   SPOT:n:layer:exist:enable  button n (spot n + 22) from the layer's state
//                              layers; n "CANCEL" makes spot 16, which ends
//                              the screen (music stopped, "sys_se04.ogg")
//   ANIME:set:layer            an animation placed at the layer's position
//   KEYMAP:n:cols:rows:before:after  focus links of a grid of buttons (at
//                              most kMaxGridSpots of them)
//   PROG:value:total           the percentage in digit layers "0".."9", the
//                              last digit on its layer, the others left of it
//   CGPROG:n:prefix:value:total  a percentage label (digits prefix + d, bar
//                              prefix + "_") drawn into the second set's
//                              layer prefix, shown over button n when focused
//   CGSPOT:name:variants       a picture gallery entry (CgGallery.cpp)
//   BGMSPOT:file:title         a music gallery entry (BgmGallery.cpp)
// Run sets "RESULT" to the picked button's number, or -1 on cancel or when
// the screen is broken off. Without a cancel button, Esc, Backspace and the
// right button open the settings. Percentages are worked in 64 bits.
class cSystemMode : public cStateBase, public cGameBase {
public:
  struct cg_spot {
    std::string name;  // variants are name + "a", "b", ...
    int variants = 0;
  };
  struct bgm_spot {
    std::string file;   // the track (channel 0) and its row and picture layers
    std::string title;  // the first set's layer of the track's title
  };
  static constexpr int kCgPerPage = 12;
  static constexpr int kBgmRows = 20;
  static constexpr int kMaxGridSpots = 1000;

  cSystemMode();
  ~cSystemMode() override;

  // A new state (owned by the caller).
  static cStateBase* Create();

  void AddLine(const char* line) override;
  void Run() override;

  // The unlock value of a gallery name: for names starting "BG" or "SG" (any
  // case) value once "$ゲームクリア" is non-zero, else 0; for others the flag
  // "@" + name. Undefined variables throw the variables' error.
  static int IsUnlocked(const char* name, int value);

  // Pictures: shows page (twelve entries a page) and switches the page
  // buttons 9000..9003; the viewer steps through the unlocked variants.
  void ShowCgPage(int page);
  void ViewCg(const char* name, int variants);
  // Music: rebuilds the list of up to twenty rows from entry top, with the
  // controls; marks the current track's row and fetches its pictures; plays
  // the current track (looping, not restarted while it plays).
  void ShowBgmList(int top);
  void ShowBgmTitle(int top);
  void PlayBgm();

private:
  void AddCgSpot(const std::string& name, const std::string& variants);
  void AddBgmSpot(const std::string& file, const std::string& title);
  void Prog(const std::string& value, const std::string& total);
  void CgProg(const std::string& number, const std::string& prefix, const std::string& value,
              const std::string& total);
  void KeyMap(const std::string& a1, const std::string& a2, const std::string& a3, const std::string& a4,
              const std::string& a5);
  // Gallery preparation, drawing and commands inside Run; the handlers return
  // true when they took the command.
  void PrepareGalleries();
  void DrawBgm();
  bool CgCommand(int command);
  bool BgmCommand(int command);

  cSpotMapper open{this};
  cSpotMapper open2{this};
  cSpotMapper open3{this};
  bool cancelSpot = false;
  std::vector<cAnime> animes;
  bool keyMap = false;
  std::vector<cg_spot> cgSpots;
  std::vector<bgm_spot> bgmSpots;
  int bgmIndex = -1;
  int titleOrigin[2] = {0, 0};
  int filePicturePos[2] = {0, 0};
  sdk::graphic::Image filePicture;
  int titlePicturePos[2] = {0, 0};
  sdk::graphic::Image titlePicture;

  // Run's gallery state: the page or the first listed track, and the scroll bar.
  int position = 0;
  int lastPage = 0;
  int scrollRange = 0;
  sdk::graphic::Image knob;
  int knobPos[2] = {0, 0};
  int travel = 0;
};
