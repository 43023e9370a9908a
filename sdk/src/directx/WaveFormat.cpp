/*
 * Fills PCM format records and turns a volume ratio into hundredths of a decibel for the mixer.
 */
#include "directx/WaveFormat.h"

#include <cmath>

namespace sdk::directx {

void MakeWaveFormat(WaveFormat& format, std::uint16_t channels, std::uint16_t bits,
                    std::uint16_t rate) {
  format = WaveFormat{};
  format.formatTag = kWaveFormatPcm;
  format.channels = channels;
  format.samplesPerSec = rate;
  // Two 16-bit channels give 4 bytes per frame.
  format.blockAlign = static_cast<std::uint16_t>(channels * (bits / 8));
  format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
  format.bitsPerSample = bits;
  format.extraSize = 0;
}

std::int32_t VolumeToDecibel(std::int32_t volume, std::int32_t maximum) {
  if (maximum <= 0) return 0;
  if (volume <= 0) return -10000;
  const double value =
      2000.0 * std::log10(static_cast<double>(volume) / static_cast<double>(maximum));
  // Volume 50 of 100 gives 2000 * log10(0.5) ≈ -602.06, which truncates to -602.
  const auto result = static_cast<std::int32_t>(value);  // toward zero; |value| < 20000
  if (result <= -10000) return -10000;
  if (result >= 0) return 0;
  return result;
}

}  // namespace sdk::directx
