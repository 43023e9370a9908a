#pragma once
// The pictures, frame sets and sounds of the logo, the ending roll, the date
// notice and the character viewer, all made in code.

#include <string>
#include <utility>
#include <vector>

#include "graphic/ImageInfo.h"

namespace samplegen {

// system/tarvo_logo.mng: four frames of the brand name brightening, 240 ms each.
std::vector<sdk::graphic::ImageSet> MakeLogo();
// system/sys_ending2.mng: three full-screen pictures (dusk, night, stars).
std::vector<sdk::graphic::ImageSet> MakeEndingPictures();
// system/sys_ending.mng: the credit lines, one layer each, 90 pixels apart.
std::vector<sdk::graphic::ImageSet> MakeEndingRoll();
// system/sys_date.mng: "BASE", "FRAME", "VLINE", "HLINE" and the notice
// "NIGHT" with its trailing line "NIGHT_".
std::vector<sdk::graphic::ImageSet> MakeDateNotice();
// system/sys_actors.mng: "BASE", the name plates "MEI" and "KEN", the eight
// arrows FACE_L..AGE_R and CANCEL with their state layers.
std::vector<sdk::graphic::ImageSet> MakeActorsScreen();
// image/actor/<name>.png of every picture the table system/room_actors.txt
// lets the viewer reach.
std::vector<std::pair<std::string, sdk::graphic::Image>> MakeViewerPictures();

// sound/se/logo_00.ogg .. logo_15.ogg: a bell each, a semitone apart.
// sound/bgm/BGM222.ogg: the ending's music, a slow arpeggio as long as the
// roll (230 s, mono, kEndingMusicRate Hz) that fades out a few seconds
// before the roll stops it.
constexpr int kEndingMusicRate = 22050;
struct demo_sound_t {
  std::string path;
  std::vector<float> pcm;  // mono
  int rate = 44100;        // Hz
};
std::vector<demo_sound_t> MakeDemoSounds();

}  // namespace samplegen
