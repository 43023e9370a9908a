#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphic/Image.h"
#include "mode/GameBase.h"

// The character viewer of the word "actors NAME": the character's standing
// picture over "sys_actors.mng" (folder "system": "BASE", the name plate
// layer titled NAME, the arrow buttons FACE_L/FACE_R, COS_L/COS_R,
// POSE_L/POSE_R, AGE_L/AGE_R as spots 22..29 and CANCEL as 16). The arrows
// step through the character's faces, costumes, poses and ages, wrapping at
// both ends; a list of one entry disables its arrows.
//
// The ages come from "room_actors.txt" (folder "system"), one line each:
//   NAME BASE POSES LASTFACE COSTUMES
// NAME matched without regard to ASCII case; POSES and COSTUMES one code a
// character; LASTFACE's first character is the last face code, a digit or
// an upper-case letter, the faces running from '0' up to it. Lines of fewer
// than five fields, and lines whose face code is neither, are skipped. The
// picture is "image/actor/" BASE POSE COSTUME FACE "a" ".png", standing on
// the bottom edge centred on x = 200; showing it marks it seen. A picture
// name that would leave the data folder (see IsSafeDataName) is logged and
// shows no picture. A missing picture or frame set leaves its error to the
// script word.
//
// Keys: Esc and the right button close ("sys_se04.ogg"), as CANCEL does;
// each arrow step plays "sys_se14.ogg". Channels 0 to 3 stop on opening.
class cActorView : public cGameBase {
public:
  struct age_t {
    std::string base;
    std::string faces;
    std::string costumes;
    std::string poses;
  };

  ~cActorView() override;

  static void Open(const char* name);
  void Run(const char* name);
  // Fills ages from the table; every index 0; the AGE arrows enabled with
  // two ages or more.
  void LoadActor(const char* name);
  // Wraps the indices, enables the arrows and loads the picture; no picture
  // without ages.
  void LoadPicture();
  // The face codes '0'..last (digits, then 'A' on); empty unless last is a
  // digit or an upper-case letter.
  static std::string CodeList(char last);

  int32_t face = 0;
  int32_t costume = 0;
  int32_t pose = 0;
  int32_t age = 0;
  std::vector<age_t> ages;
  sdk::graphic::Image picture;
  int32_t x = 0;
  int32_t y = 0;
};
