#pragma once
// Bytes held through the global operator new, which every buffer of the image
// loaders goes through (std::vector and the image storage).

#include <cstddef>

namespace peak {

// Bytes allocated through operator new and not yet deleted.
std::size_t LiveBytes();
// The most LiveBytes has been since the last ResetPeak.
std::size_t PeakBytes();
void ResetPeak();

}  // namespace peak
