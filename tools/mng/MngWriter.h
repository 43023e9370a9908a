#pragma once
// Writes frame sets as MNG files in the form the engine's MNG loader reads:
// signature, MHDR, then per layer DEFI (position), FRAM (delay), tEXt "title"
// and "comment" (when not empty) and the layer's pixels as an embedded PNG
// image (IHDR .. IEND), finally MEND.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "graphic/ImageInfo.h"
#include "stream/Stream.h"

namespace mng {

// Writes the frame set onto stream. width and height are the frame size of
// MHDR (1..2^31-1); ticksPerSecond goes to MHDR and the layers' delays are
// stored as given (file ticks). Each layer's image must be valid; its own
// width and height come from the image, the info's width and height are not
// used. Throws std::runtime_error "mng::WriteMng: ..." for a bad frame size,
// an empty layer image or a title or comment holding a NUL byte, before
// anything is written; the PNG writer's and the stream's errors pass through.
void WriteMng(sdk::stream::stream_out& stream, int width, int height,
              const std::vector<sdk::graphic::ImageSet>& layers, std::uint32_t ticksPerSecond = 1000);

// WriteMng into the file at path. The file is written under a temporary name
// in the same folder and renamed over path once complete; on failure path is
// untouched and the temporary file removed.
void WriteMngFile(const std::filesystem::path& path, int width, int height,
                  const std::vector<sdk::graphic::ImageSet>& layers, std::uint32_t ticksPerSecond = 1000);

}  // namespace mng
