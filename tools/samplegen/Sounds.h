#pragma once
// The sounds of the sample game, synthesised and encoded as Ogg Vorbis
// (44.1 kHz stereo).

#include <string>
#include <utility>
#include <vector>

namespace samplegen {

constexpr int kSampleRate = 44100;

// Encodes mono samples (-1..1) as an Ogg Vorbis file of two equal channels,
// with the given comment tags. Throws std::runtime_error when the encoder
// refuses its setup.
std::vector<unsigned char> EncodeOgg(const std::vector<float>& mono,
                                     const std::vector<std::pair<std::string, std::string>>& tags = {});

// The screens' system sounds by number: 1 refused, 5 switch, 13 quick save
// or load, 14 a screen opens.
std::vector<float> MakeSystemSound(int number);
// A bell for the scripts' sound-effect channel.
std::vector<float> MakeChime();
// A short tune that loops seamlessly (its length is a whole number of bars).
std::vector<float> MakeMusic();

}  // namespace samplegen
