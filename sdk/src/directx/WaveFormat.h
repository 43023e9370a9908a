// PCM format record and the volume conversion shared by sounds and movies.
#pragma once

#include <cstdint>

namespace sdk::directx {

constexpr std::uint16_t kWaveFormatPcm = 1;

// Description of PCM sample data.
struct WaveFormat {
  std::uint16_t formatTag = 0;       // kWaveFormatPcm
  std::uint16_t channels = 0;        // 1 mono, 2 stereo (left, right)
  std::uint32_t samplesPerSec = 0;   // sample frames per second (Hz)
  std::uint32_t avgBytesPerSec = 0;  // samplesPerSec * blockAlign
  std::uint16_t blockAlign = 0;      // bytes of one sample frame
  std::uint16_t bitsPerSample = 0;   // 8 (unsigned) or 16 (signed, little-endian)
  std::uint16_t extraSize = 0;       // bytes of extra format data: always 0
};

// Fills a PCM format: block align = channels * (bits / 8) (integer
// division), bytes per second = rate * block align. The rate is 16-bit, so
// 65535 Hz is the highest.
void MakeWaveFormat(WaveFormat& format, std::uint16_t channels, std::uint16_t bits,
                    std::uint16_t rate);

// The attenuation of a (volume, maximum) pair, in hundredths of a decibel,
// -10000 (silence) to 0 (full volume): 2000 * log10(volume / maximum),
// truncated toward zero and clamped. maximum <= 0 gives 0; volume <= 0 gives
// -10000.
std::int32_t VolumeToDecibel(std::int32_t volume, std::int32_t maximum);

}  // namespace sdk::directx
