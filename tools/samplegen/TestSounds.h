#pragma once
// The configuration sheet's test sounds, synthesised (mono, 44.1 kHz).

#include <string>
#include <vector>

namespace samplegen {

struct test_sound_t {
  std::string path;        // below the data tree
  std::vector<float> pcm;  // mono samples, -1..1
};

// sound/bgm/BGM207.ogg     four bars of arpeggios that loop seamlessly
// sound/env/ENV_215.ogg    rain: filtered noise that loops
// voice/KAE_0100A00_0004.ogg   a spoken-sounding phrase of three vowels
// sound/se/SE_263.ogg      a short pop
std::vector<test_sound_t> MakeTestSounds();

}  // namespace samplegen
