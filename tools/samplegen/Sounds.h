#pragma once
// The sounds of the sample game, synthesised here and encoded as Ogg Vorbis
// (44.1 kHz stereo).

#include <string>
#include <utility>
#include <vector>

namespace samplegen {

constexpr int kSampleRate = 44100;

struct sound_file_t {
  std::string path;                  // below the data tree, e.g. "sound/bgm/bgm_park.ogg"
  std::vector<unsigned char> bytes;  // the Ogg Vorbis file
};

// Every sound of the sample game:
//   sound/bgm/bgm_park   music: a one-bar intro and four bars played twice;
//                        the second time they loop between the tags "start"
//                        and "end" (in frames)
//   sound/env/env_park   ambient wind and birds, looping whole
//   sound/se/se_chime, se_knock   the scripts' sound effects
//   sound/se/sys_se01..sys_se14   the screens' system sounds
//   voice/mei001.., ken001..      voice lines of the two actors
std::vector<sound_file_t> MakeSounds();

// The music's loop points in frames: the second playing of the four bars.
constexpr int kMusicBarFrames = kSampleRate * 5 / 2;  // one bar of 4/4 at 96 beats per minute
constexpr int kMusicLoopStart = kMusicBarFrames * 5;
constexpr int kMusicLoopEnd = kMusicBarFrames * 9;

}  // namespace samplegen
