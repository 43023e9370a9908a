#pragma once
// Encodes PCM as an Ogg Vorbis file in memory, with comment tags (the engine
// reads its loop points from the tags "start" and "end").

#include <string>
#include <utility>
#include <vector>

namespace ogg {

using tags_t = std::vector<std::pair<std::string, std::string>>;

// samples: interleaved frames of `channels` values in -1..1 (channels 1..8,
// rate in Hz). quality: the encoder's VBR quality, -0.1..1. The same input
// always gives the same bytes (a fixed stream serial). An empty input gives a
// valid stream of no samples. Throws std::runtime_error when the encoder
// refuses its setup or the sample count is not a whole number of frames.
std::vector<unsigned char> EncodeVorbis(const std::vector<float>& samples, int channels, int rate,
                                        const tags_t& tags = {}, float quality = 0.1f);

}  // namespace ogg
