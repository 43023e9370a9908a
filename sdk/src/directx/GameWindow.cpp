#include "directx/GameWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "directx/BitmapInfo.h"
#include "directx/DDraw.h"
#include "directx/DSound.h"
#include "directx/MovieState.h"

namespace sdk::directx {

using gui::Message;
using gui::MessageResult;
using gui::MessageType;

namespace {

// True when the current OpenGL context is drawn by the processor (Mesa's
// llvmpipe, softpipe or swrast).
bool IsSoftwareRasterizer() {
  using get_string_t = const unsigned char* (*)(unsigned);
  constexpr unsigned kRendererName = 0x1F01;  // GL_RENDERER
  const auto getString = reinterpret_cast<get_string_t>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kRendererName) : nullptr;
  if (!name) return false;
  const char* text = reinterpret_cast<const char*>(name);
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (SDL_strstr(text, soft)) return true;
  return false;
}

// False when the window is on an X display that offers no way for a client
// to draw OpenGL on graphics hardware (none of the DRI3, DRI2 and NVIDIA GLX
// extensions: a virtual or remote display), so that OpenGL there would be
// drawn by the processor. True where that cannot be told without OpenGL.
bool MayDrawOpenGLInHardware(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  int opcode = 0, event = 0, error = 0;
  for (const char* direct : {"DRI3", "DRI2", "NV-GLX"})
    if (XQueryExtension(info.info.x11.display, direct, &opcode, &event, &error)) return true;
  return false;
}

// Start-up measurement: with KESTRA_FIRST_PRESENT set, the first frame the
// process shows writes "first present <ns>" (CLOCK_MONOTONIC, nanoseconds) to
// stderr and ends the program at once.
void ReportFirstPresent() {
  static bool reported = false;
  if (reported) return;
  reported = true;
  if (!std::getenv("KESTRA_FIRST_PRESENT")) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "first present %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stderr);
  _exit(0);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// One axis of ToFrame: output offset from the rectangle -> frame coordinate.
int AxisToFrame(int offset, int frameSize, int outSize) {
  return int(FloorDiv(std::int64_t(offset) * frameSize, outSize));
}

// One axis of ToOutput: the middle of the output pixels [first, last] whose
// AxisToFrame is `frame`; the first alone when a shrunk frame leaves none, and
// never past the last output pixel for a frame point inside the frame.
int AxisToOutput(int frame, int frameSize, int outSize) {
  std::int64_t first = CeilDiv(std::int64_t(frame) * outSize, frameSize);
  if (frame < frameSize && outSize > 0) first = std::min<std::int64_t>(first, outSize - 1);
  const std::int64_t last = std::max(first, CeilDiv(std::int64_t(frame + 1) * outSize, frameSize) - 1);
  return int(FloorDiv(first + last, 2));
}

}  // namespace

FrameLayout FrameLayout::Make(int frameWidth, int frameHeight, int outWidth, int outHeight, bool fit) {
  FrameLayout layout{frameWidth, frameHeight, 0, 0, frameWidth, frameHeight};
  if (!fit || frameWidth <= 0 || frameHeight <= 0 || outWidth <= 0 || outHeight <= 0 ||
      (outWidth == frameWidth && outHeight == frameHeight)) {
    return layout;
  }
  if (std::int64_t(outWidth) * frameHeight <= std::int64_t(outHeight) * frameWidth) {
    layout.width = outWidth;
    layout.height = std::max(1, int(std::int64_t(frameHeight) * outWidth / frameWidth));
  } else {
    layout.height = outHeight;
    layout.width = std::max(1, int(std::int64_t(frameWidth) * outHeight / frameHeight));
  }
  layout.x = (outWidth - layout.width) / 2;
  layout.y = (outHeight - layout.height) / 2;
  return layout;
}

FrameLayout::Point FrameLayout::ToFrame(Point output) const {
  if (width <= 0 || height <= 0) return output;
  return {AxisToFrame(output.x - x, frameWidth, width), AxisToFrame(output.y - y, frameHeight, height)};
}

FrameLayout::Point FrameLayout::ToOutput(Point frame) const {
  if (frameWidth <= 0 || frameHeight <= 0) return frame;
  return {x + AxisToOutput(frame.x, frameWidth, width), y + AxisToOutput(frame.y, frameHeight, height)};
}

GameWindow::~GameWindow() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) DropRenderer();
}

void GameWindow::DropRenderer() {
  if (m_texture) SDL_DestroyTexture(m_texture);
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  m_texture = nullptr;
  m_renderer = nullptr;
  m_textureFormat = 0;
  m_textureWidth = m_textureHeight = 0;
  m_keepsPicture = false;
  m_drawnWidth = m_drawnHeight = 0;
}

bool GameWindow::MakeRenderer() {
  const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  SDL_RendererInfo info{};
  if (chosen || MayDrawOpenGLInHardware(m_handle)) {
    m_renderer = SDL_CreateRenderer(m_handle, -1, 0);
    if (m_renderer && !chosen && SDL_GetRendererInfo(m_renderer, &info) == 0 &&
        SDL_strncmp(info.name, "opengl", 6) == 0 && IsSoftwareRasterizer()) {
      SDL_DestroyRenderer(m_renderer);
      m_renderer = nullptr;
    }
  }
  if (!m_renderer && !chosen) {
    // The software renderer's picture goes to the X server directly, not
    // through yet another OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    m_renderer = SDL_CreateRenderer(m_handle, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_handle, -1, 0);
  }
  if (!m_renderer || SDL_GetRendererInfo(m_renderer, &info) != 0) return m_renderer != nullptr;
  m_keepsPicture = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  return true;
}

MessageResult GameWindow::OnMessage(const Message& message) {
  switch (message.type) {
    case MessageType::Create:
      if (const gui::CreateStruct* cs = message.create) {
        m_savedX = cs->x;
        m_savedY = cs->y;
        m_savedWidth = cs->width;
        m_savedHeight = cs->height;
        m_savedStyle = cs->style;
        m_savedExStyle = cs->exStyle;
      }
      DSound::Bind(message.window);
      break;
    case MessageType::Destroy:
      DDraw::Unbind();
      DSound::Unbind();
      DropRenderer();
      break;
    case MessageType::Move:
      if (!m_fullScreen) {
        m_savedX = message.x;
        m_savedY = message.y;
      }
      break;
    case MessageType::KeyUp:
      if ((message.code == SDLK_RETURN || message.code == SDLK_KP_ENTER) &&
          (message.modifiers & KMOD_ALT)) {
        SetFullScreen(!m_fullScreen);
        return 0;
      }
      break;
    case MessageType::Maximize:
      if (!m_fullScreen && message.window) SDL_RestoreWindow(message.window);
      SetFullScreen(true);
      return 0;
    default:
      break;
  }
  return Window::OnMessage(message);
}

void GameWindow::SetFullScreen(bool full) {
  if (IsMoviePlaying() || !m_handle || full == m_fullScreen || !DDraw::IsAvailable()) return;
  m_fullScreen = full;
  if (full) {
    DDraw::Bind(m_handle);
  } else {
    DDraw::Unbind();
    SDL_SetWindowSize(m_handle, m_savedWidth, m_savedHeight);
    SDL_SetWindowPosition(m_handle, m_savedX, m_savedY);
  }
}

void GameWindow::Present(const graphic::Image& image) { PresentPart(image, nullptr); }

void GameWindow::Present(const graphic::Image& image, const FrameRect& changed) {
  PresentPart(image, &changed);
}

bool GameWindow::UseTexture(std::uint32_t format, int width, int height, bool& made) {
  made = false;
  if (m_texture && m_textureFormat == format && m_textureWidth == width && m_textureHeight == height)
    return true;
  if (m_texture) SDL_DestroyTexture(m_texture);
  m_texture = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!m_texture) {
    m_textureFormat = 0;
    return false;
  }
  SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
  m_textureFormat = format;
  m_textureWidth = width;
  m_textureHeight = height;
  made = true;
  return true;
}

void GameWindow::PresentPart(const graphic::Image& image, const FrameRect* changed) {
  if (!m_handle || !image.IsValid()) return;
  if (!m_renderer && !MakeRenderer()) return;
  const int width = image.Width();
  const int height = image.Height();
  const graphic::BitmapInfo* info = graphic::GetBitmapInfo(image.Depth(), width, height);
  // Depths 3 and 4 are uploaded as they lie; 1 and 2 through a converted copy.
  const bool direct = info->depth >= 3;
  const std::uint32_t format = direct ? info->format : std::uint32_t(SDL_PIXELFORMAT_RGB888);
  bool made = false;
  if (!UseTexture(format, width, height, made)) return;
  if (made) changed = nullptr;
  SDL_Rect part{0, 0, width, height};
  if (changed && direct) {
    const int left = std::max(changed->x, 0);
    const int top = std::max(changed->y, 0);
    const int right = std::min<std::int64_t>(std::int64_t(changed->x) + changed->width, width);
    const int bottom = std::min<std::int64_t>(std::int64_t(changed->y) + changed->height, height);
    if (left >= right || top >= bottom) return;
    part = {left, top, right - left, bottom - top};
  } else {
    changed = nullptr;
  }
  if (direct) {
    SDL_UpdateTexture(m_texture, &part, image.Data() + std::size_t(part.y) * info->pitch + part.x * info->depth,
                      info->pitch);
  } else {
    SDL_Surface* surface = graphic::CreateImageSurface(image);
    if (!surface) return;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(surface);
    if (!converted) return;
    SDL_UpdateTexture(m_texture, nullptr, converted->pixels, converted->pitch);
    SDL_FreeSurface(converted);
  }
  Draw(changed ? &part : nullptr);
}

void GameWindow::Present(const MovieFrame& frame) {
  if (!m_handle || !frame.IsValid()) return;
  if (!m_renderer && !MakeRenderer()) return;
  // Bytes B, G, R, x: the word 0xXXRRGGBB on a little-endian machine.
  constexpr std::uint32_t format =
      SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_BGRX8888;
  const int width = frame.Width();
  const int height = frame.Height();
  bool made = false;
  if (!UseTexture(format, width, height, made)) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0) return;
  const std::size_t row = std::size_t(width) * 4;
  auto* target = static_cast<std::uint8_t*>(pixels);
  const std::uint8_t* source = frame.Data();
  if (pitch == frame.Stride() && std::size_t(pitch) == row) {
    std::memcpy(target, source, row * height);
  } else {
    for (int y = 0; y < height; ++y, target += pitch, source += frame.Stride()) std::memcpy(target, source, row);
  }
  SDL_UnlockTexture(m_texture);
  Draw(nullptr);
}

void GameWindow::Draw(const SDL_Rect* part) {
  int outWidth = 0, outHeight = 0;
  // Fitted to the size the window really has: a window manager may not give
  // a full screen (or even a window) the size asked for.
  const bool fit = SDL_GetRendererOutputSize(m_renderer, &outWidth, &outHeight) == 0;
  const int width = m_textureWidth;
  const int height = m_textureHeight;
  const FrameLayout layout = FrameLayout::Make(width, height, outWidth, outHeight, fit);
  const bool oneToOne = layout.width == width && layout.height == height;
  if (part && m_keepsPicture && oneToOne && outWidth == m_drawnWidth && outHeight == m_drawnHeight) {
    const SDL_Rect target{layout.x + part->x, layout.y + part->y, part->w, part->h};
    SDL_RenderCopy(m_renderer, m_texture, part, &target);
  } else {
    const SDL_Rect target{layout.x, layout.y, layout.width, layout.height};
    // Bars beside the frame are black; a frame covering the output leaves none.
    if (!fit || layout.x > 0 || layout.y > 0 || layout.width < outWidth || layout.height < outHeight) {
      SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
      SDL_RenderClear(m_renderer);
    }
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
  }
  SDL_RenderPresent(m_renderer);
  ReportFirstPresent();
  m_drawnWidth = outWidth;
  m_drawnHeight = outHeight;
}

FrameLayout GameWindow::LayOutFrame(int frameWidth, int frameHeight) const {
  int outWidth = 0, outHeight = 0;
  if (m_handle) SDL_GetWindowSize(m_handle, &outWidth, &outHeight);
  return FrameLayout::Make(frameWidth, frameHeight, outWidth, outHeight, m_handle != nullptr);
}

}  // namespace sdk::directx
