/*
 * Implements DDraw's static calls on one impl built on first use. Its constructor starts SDL video
 * if needed and keeps the modes of display 0 that pass SelectModes. Bind moves a window into full
 * screen using the first kept mode, and Unbind takes it back out. width and height record the last
 * Bind, bound holds the window, and fullScreen answers IsBound.
 */
#include "directx/DDraw.h"

#include <SDL.h>

#include <algorithm>

#include "debug/DirectxError.h"
#include "directx/DDrawImpl.h"

namespace sdk::directx {

namespace {
constexpr std::int32_t kFail = std::int32_t(0x80004005);
}

DDraw::impl::impl() {
  // If video cannot start, modes stays empty, so IsAvailable is false and every Bind returns at
  // once.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
  std::vector<mode_t> offered;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    offered.push_back({int(SDL_BITSPERPIXEL(mode.format)), mode.w, mode.h});
  }
  modes = SelectModes(offered);
}

std::vector<DDraw::impl::mode_t> DDraw::impl::SelectModes(const std::vector<mode_t>& offered) {
  std::vector<mode_t> result;
  for (const mode_t& m : offered) {
    // For example, 1024x768 at 16 bits and 640x480 at 32 bits are both dropped.
    if (m.bits >= 24 && m.width >= 800 && m.height >= 600) result.push_back(m);
  }
  // Pixel counts are compared in 64 bits, so 1280x720 (921600) sorts before 1024x1024 (1048576);
  // equal entries keep their offered order.
  std::stable_sort(result.begin(), result.end(), [](const mode_t& a, const mode_t& b) {
    const std::int64_t pa = std::int64_t(a.width) * a.height;
    const std::int64_t pb = std::int64_t(b.width) * b.height;
    if (pa != pb) return pa < pb;
    return a.bits < b.bits;
  });
  return result;
}

void DDraw::impl::Bind(gui::WindowHandle window) {
  // A second Bind before Unbind does nothing, so another window cannot take over full screen.
  if (modes.empty() || bound || !window) return;
  const mode_t& mode = modes.front();
  // width and height are set before any switch is tried, so they hold this mode even after a
  // desktop fallback or a throw.
  width = mode.width;
  height = mode.height;

  SDL_DisplayMode wanted{};
  wanted.w = mode.width;
  wanted.h = mode.height;
  SDL_DisplayMode closest{};
  // A negative index from SDL, which signals an error, falls back to display 0.
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  bool done = false;
  // The closest mode is used only when its size matches exactly; any other size goes to desktop
  // full screen.
  if (SDL_GetClosestDisplayMode(display, &wanted, &closest) &&
      closest.w == mode.width && closest.h == mode.height &&
      SDL_SetWindowDisplayMode(window, &closest) == 0) {
    done = SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
  }
  // No mode switch possible: full screen at the desktop's size.
  if (!done && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    // When this throws, bound and fullScreen keep their earlier values.
    throw debug::directx_error("DDraw::impl::Bind:116", kFail);
  }
  fullScreen = true;
  bound = window;
}

void DDraw::impl::Unbind() {
  // The windowed state is restored only if a Bind took full screen; width and height are kept.
  if (bound && fullScreen) SDL_SetWindowFullscreen(bound, 0);
  fullScreen = false;
  bound = nullptr;
}

DDraw::impl& DDraw::impl::Instance() {
  static impl instance;
  return instance;
}

bool DDraw::IsAvailable() { return !impl::Instance().modes.empty(); }
bool DDraw::IsBound() { return impl::Instance().fullScreen; }
void DDraw::Bind(gui::WindowHandle window) { impl::Instance().Bind(window); }
void DDraw::Unbind() { impl::Instance().Unbind(); }
std::int32_t DDraw::GetWidth() { return impl::Instance().width; }
std::int32_t DDraw::GetHeight() { return impl::Instance().height; }

}  // namespace sdk::directx
