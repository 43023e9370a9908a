/*
 * Describes image pixel memory in SDL's terms and draws images with it. GetBitmapInfo builds one
 * static record per depth from MakeInfo once, then overwrites only that record's width, height and
 * pitch on each call. CreateImageSurface uses the record to wrap the image's own bytes in an SDL
 * surface, or for depth 2 to build a converted 32-bit copy. Blt makes such a surface, copies it
 * unblended onto the target and frees it.
 */
#include "directx/BitmapInfo.h"

#include <SDL.h>

#include <array>
#include <stdexcept>

namespace sdk::graphic {

namespace {

const SDL_Color* GreyRamp() {
  // The lambda runs once; entry i is grey i with full alpha, so index 200 shows as (200, 200,
  // 200).
  static const std::array<SDL_Color, 256> ramp = [] {
    std::array<SDL_Color, 256> r{};
    for (int i = 0; i < 256; ++i) r[i] = SDL_Color{Uint8(i), Uint8(i), Uint8(i), 255};
    return r;
  }();
  return ramp.data();
}

BitmapInfo MakeInfo(int depth) {
  BitmapInfo info;
  info.depth = depth;
  // bitCount is depth * 8: depth 3 gives 24.
  info.bitCount = depth * 8;
  switch (depth) {
    case 1:
      info.format = SDL_PIXELFORMAT_INDEX8;
      info.palette = GreyRamp();
      break;
    case 2:
      // CreateImageSurface checks the depth, not this format, to choose its converting path; these
      // masks only describe the 16-bit word.
      info.format = SDL_PIXELFORMAT_UNKNOWN;
      info.redMask = 0x0000FF00;
      info.greenMask = 0x000000FF;
      break;
    case 3:
      info.format = SDL_PIXELFORMAT_BGR24;
      info.redMask = 0x00FF0000;
      info.greenMask = 0x0000FF00;
      info.blueMask = 0x000000FF;
      break;
    default:
      // This branch is reached only for depth 4, because GetBitmapInfo rejects every other depth
      // first.
      info.format = SDL_PIXELFORMAT_RGBX8888;
      info.redMask = 0xFF000000;
      info.greenMask = 0x00FF0000;
      info.blueMask = 0x0000FF00;
      break;
  }
  return info;
}

}  // namespace

const BitmapInfo* GetBitmapInfo(int depth, int width, int height) {
  if (depth < 1 || depth > 4) return nullptr;
  static BitmapInfo infos[4] = {MakeInfo(1), MakeInfo(2), MakeInfo(3), MakeInfo(4)};
  BitmapInfo& info = infos[depth - 1];
  info.width = width;
  info.height = height;
  // Rows have no padding: depth 3 at width 100 gives a pitch of 300 bytes.
  info.pitch = depth * width;
  return &info;
}

SDL_Surface* CreateImageSurface(const Image& image) {
  if (!image.IsValid()) return nullptr;
  const BitmapInfo* info = GetBitmapInfo(image.Depth(), image.Width(), image.Height());
  if (info->depth == 2) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, info->width, info->height, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) return nullptr;
    const unsigned char* src = image.Data();
    for (int y = 0; y < info->height; ++y) {
      // Target rows step by surface->pitch, which SDL may pad, while src advances exactly 2 bytes
      // per pixel.
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                            std::size_t(y) * surface->pitch);
      for (int x = 0; x < info->width; ++x, src += 2) {
        // Source bytes {0x40, 0x80} give 0x00804000: red 0x80, green 0x40, blue 0.
        row[x] = (Uint32(src[1]) << 16) | (Uint32(src[0]) << 8);  // red Y, green A
      }
    }
    return surface;
  }
  // SDL does not write through a surface that it only reads from here.
  void* pixels = const_cast<unsigned char*>(image.Data());
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels, info->width, info->height, info->bitCount, info->pitch, info->format);
  // Only depth 1 has a palette; the INDEX8 surface gets all 256 grey entries, so index i draws as
  // grey i.
  if (surface && info->palette) SDL_SetPaletteColors(surface->format->palette, info->palette, 0, 256);
  return surface;
}

void Blt(SDL_Surface* target, const Image& image, int x, int y) {
  if (!target) throw std::logic_error("graphic::Blt:39");
  if (!image.IsValid()) throw std::logic_error("graphic::Blt:40");
  SDL_Surface* source = CreateImageSurface(image);
  if (!source) return;
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  // SDL_BlitSurface uses only x and y of where and clips the copy to target.
  SDL_Rect where{x, y, image.Width(), image.Height()};
  SDL_BlitSurface(source, nullptr, target, &where);
  // For depths 1, 3 and 4 this frees only the wrapper surface; the image keeps its memory.
  SDL_FreeSurface(source);
}

}  // namespace sdk::graphic
