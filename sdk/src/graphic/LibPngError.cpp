/*
 * Handlers libpng calls on errors and warnings, and the raise that Guard uses.
 */
#include "graphic/LibPngError.h"

namespace sdk::graphic::libpng {

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnWarning(png_structp, png_const_charp) {}

void Fail(png_structp png) { png_error(png, "stream failure"); }

}  // namespace sdk::graphic::libpng
