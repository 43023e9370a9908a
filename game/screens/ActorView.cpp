/*
 * Runs the character viewer as a blocking loop. Open builds a viewer on the stack, and Run stops
 * the sound, draws the frame set's base and name plate once as a kept background, wires the eight
 * arrow spots and loads the character's ages and first picture. Each turn redraws background and
 * picture; an arrow command moves face, costume, pose or age by one, and LoadPicture then wraps
 * the indices into their lists and loads the new picture. LoadActor must run before LoadPicture,
 * which reads ages.
 */
#include "screens/ActorView.h"

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/SystemCommand.h"
#include "data/GameData.h"
#include "data/SafeName.h"
#include "debug/LogStream.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "mode/ScreenImage.h"
#include "mode/SpotMapper.h"
#include "screens/ScreenCommands.h"
#include "script/ScriptCommand.h"
#include "sound/SoundAction.h"
#include "strings/Strings.h"

namespace {

constexpr int kFaceLeft = SystemCommand::FIRST_SPOT;  // 22; rows FACE, COS, POSE, AGE
constexpr int kAgeLeft = kFaceLeft + 6;
constexpr int kRows = 4;
constexpr int kStandX = 200;  // the picture's centre line
constexpr int kScreenBottom = 600;

const char* const kSpotNames[] = {"FACE_L", "FACE_R", "COS_L", "COS_R", "POSE_L", "POSE_R", "AGE_L", "AGE_R"};

// (index + length) mod length, kept in range for any index; 0 for no length.
int32_t Wrap(int32_t index, size_t length) {
  if (length == 0) return 0;
  // The length becomes a signed 64-bit value so a negative index is not converted to unsigned;
  // index -1 with length 3 gives ((-1 % 3) + 3) % 3 = 2.
  const int64_t n = static_cast<int64_t>(length);
  return static_cast<int32_t>(((index % n) + n) % n);
}

}  // namespace

cActorView::~cActorView() = default;

void cActorView::Open(const char* name) {
  cActorView view;
  view.Run(name);
}

std::string cActorView::CodeList(char last) {
  int n;
  if (last >= '0' && last <= '9')
    n = last - '0';
  else if (last >= 'A' && last <= 'Z')
    n = last - 'A' + 10;
  else
    return std::string();
  std::string codes;
  // Digits first, then letters: last 'C' gives n = 12 and "0123456789ABC".
  for (int i = 0; i <= n; ++i) codes += static_cast<char>(i < 10 ? '0' + i : 'A' + (i - 10));
  return codes;
}

void cActorView::LoadActor(const char* name) {
  ages.clear();
  std::string text;
  cGameData::Instance()->LoadText(text, "system", "room_actors.txt");
  for (const std::string& line : sdk::strings::SplitLines(text)) {
    const std::vector<std::string> fields = sdk::strings::Split(line, " \t\n\r");
    if (fields.size() < 5 || !sdk::strings::EqualsNoCase(fields[0], name)) continue;
    // Fields run NAME, BASE, POSES, LASTFACE, COSTUMES, so field 2 holds the pose codes and field
    // 4 the costume codes.
    age_t entry{fields[1], CodeList(fields[3][0]), fields[4], fields[2]};
    // An age with an empty list, such as one whose face code is neither a digit nor an upper-case
    // letter, could name no picture, so it is dropped.
    if (entry.faces.empty() || entry.costumes.empty() || entry.poses.empty()) continue;
    ages.push_back(entry);
  }
  face = costume = pose = age = 0;
  EnableSpot(kAgeLeft, ages.size() > 1);
  EnableSpot(kAgeLeft + 1, ages.size() > 1);
}

void cActorView::LoadPicture() {
  // Released first, so a skipped or failing load leaves no earlier picture to be drawn.
  picture.Release();
  if (ages.empty()) return;
  age = Wrap(age, ages.size());
  const age_t& rec = ages[static_cast<size_t>(age)];
  const std::string* lists[] = {&rec.faces, &rec.costumes, &rec.poses};
  int32_t* indices[] = {&face, &costume, &pose};
  for (int row = 0; row < 3; ++row) {
    *indices[row] = Wrap(*indices[row], lists[row]->size());
    EnableSpot(kFaceLeft + 2 * row, lists[row]->size() > 1);
    EnableSpot(kFaceLeft + 2 * row + 1, lists[row]->size() > 1);
  }
  // Pose, costume and face codes follow the base: base "ab" with pose '1', costume '2' and face
  // '0' gives "ab120a".
  const std::string file = sdk::strings::Format("%s%c%c%ca", rec.base.c_str(), rec.poses[pose], rec.costumes[costume],
                                                rec.faces[face]);
  // The table's words are data names: one that would leave the data folder
  // shows no picture.
  if (!IsSafeDataName(file)) {
    using sdk::debug::operator<<;
    sdk::debug::log_stream() << std::runtime_error("actor picture name leaves the data folder: " + file)
                             << std::endl;
    return;
  }
  cGameData::Instance()->LoadImage(picture, "image/actor", file.c_str());
  // A 300-pixel-wide picture stands at x = 50, with its bottom on y = 600.
  x = kStandX - picture.Width() / 2;
  y = kScreenBottom - picture.Height();
}

void cActorView::Run(const char* name) {
  cSoundAction::Instance()->StopAll();
  for (eKeyCode key : {KEY_ESCAPE, KEY_RBUTTON_UP}) BindKey(key, SystemCommand::CANCEL);
  cSpotMapper mapper(this);
  mapper.Load("sys_actors.mng");
  ScreenImage.Clear();
  sdk::graphic::Image layer;
  int pos[2] = {0, 0};
  if (mapper.GetImage("BASE", layer)) sdk::graphic::BlendBlt(ScreenImage, layer, 0, 0);
  layer.Release();
  if (mapper.GetImagePos(name, layer, pos)) sdk::graphic::BlendBlt(ScreenImage, layer, pos[0], pos[1]);
  Present(ScreenImage, true);
  sdk::graphic::Image background;
  // The background keeps base and name plate, so each turn restores it before blending the
  // picture.
  sdk::graphic::Copy(background, ScreenImage);

  for (int i = 0; i < 2 * kRows; ++i) mapper.SetSpot(kSpotNames[i], kFaceLeft + i);
  mapper.SetSpot("CANCEL", SystemCommand::CANCEL);
  for (int k = 0; k < kRows; ++k) {
    const int left = kFaceLeft + 2 * k, right = left + 1;
    // Left and right move focus within a row; pressing outward on an end arrow issues that arrow's
    // own command.
    SetFocusLink(left, KEY_RIGHT, right);
    SetFocusLink(right, KEY_LEFT, left);
    SetFocusCommand(left, KEY_LEFT, left);
    SetFocusCommand(right, KEY_RIGHT, right);
    if (k > 0) {
      SetFocusLink(left, KEY_UP, left - 2);
      SetFocusLink(right, KEY_UP, right - 2);
    }
    if (k < kRows - 1) {
      SetFocusLink(left, KEY_DOWN, left + 2);
      SetFocusLink(right, KEY_DOWN, right + 2);
    }
  }
  LoadActor(name);
  LoadPicture();

  int32_t* indices[] = {&face, &costume, &pose, &age};
  while (Update()) {
    sdk::graphic::Copy(ScreenImage, background);
    sdk::graphic::BlendBlt(ScreenImage, picture, x, y);
    Present(ScreenImage, true);
    const int command = GetCommand();
    if (command == SystemCommand::CANCEL) {
      PlaySystemSE("sys_se04.ogg", false);
      return;
    }
    if (command >= kFaceLeft && command < kFaceLeft + 2 * kRows) {
      const int offset = command - kFaceLeft;
      *indices[offset / 2] += offset % 2 ? 1 : -1;
      PlaySystemSE("sys_se14.ogg", false);
      LoadPicture();
    }
    Wait();
  }
}

namespace {

// The word "actors NAME": the viewer for NAME; further words ignored.
class cActorsWord final : public cActorsCommand, public sdk::script::ScriptCommand {
public:
  cActorsWord() { Register("actors", 0); }
  ~cActorsWord() override = default;
  void Execute(int id, const char* params) override {
    if (id != 0) return;
    // A null parameter string is read as empty, and no word opens nothing.
    const std::vector<std::string> tokens = sdk::strings::Split(params ? params : "", " \t\n\r");
    if (!tokens.empty()) cActorView::Open(tokens[0].c_str());
  }
};

}  // namespace

cActorsCommand& cActorsCommand::Instance() {
  static cActorsWord command;
  return command;
}
