#include "directx/GameWindow.h"

#include <SDL.h>

#include "directx/BitmapInfo.h"
#include "directx/DDraw.h"
#include "directx/DSound.h"
#include "directx/MovieState.h"

namespace sdk::directx {

using gui::Message;
using gui::MessageResult;
using gui::MessageType;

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

void GameWindow::Present(const graphic::Image& image) {
  if (!m_handle || !image.IsValid()) return;
  if (!m_renderer) {
    m_renderer = SDL_CreateRenderer(m_handle, -1, 0);
    if (!m_renderer) return;
  }
  const int width = image.Width();
  const int height = image.Height();
  const graphic::BitmapInfo* info = graphic::GetBitmapInfo(image.Depth(), width, height);
  // Depths 3 and 4 are uploaded as they lie; 1 and 2 through a converted copy.
  const bool direct = info->depth >= 3;
  const std::uint32_t format = direct ? info->format : std::uint32_t(SDL_PIXELFORMAT_RGB888);
  if (!m_texture || m_textureFormat != format || m_textureWidth != width ||
      m_textureHeight != height) {
    if (m_texture) SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!m_texture) {
      m_textureFormat = 0;
      return;
    }
    SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    m_textureFormat = format;
    m_textureWidth = width;
    m_textureHeight = height;
  }
  if (direct) {
    SDL_UpdateTexture(m_texture, nullptr, image.Data(), info->pitch);
  } else {
    SDL_Surface* surface = graphic::CreateImageSurface(image);
    if (!surface) return;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(surface);
    if (!converted) return;
    SDL_UpdateTexture(m_texture, nullptr, converted->pixels, converted->pitch);
    SDL_FreeSurface(converted);
  }

  SDL_Rect target{0, 0, width, height};
  int outWidth = 0, outHeight = 0;
  if (m_fullScreen && SDL_GetRendererOutputSize(m_renderer, &outWidth, &outHeight) == 0 &&
      (outWidth != width || outHeight != height) && outWidth > 0 && outHeight > 0) {
    // Fit inside the output with the aspect kept.
    if (std::int64_t(outWidth) * height <= std::int64_t(outHeight) * width) {
      target.w = outWidth;
      target.h = int(std::int64_t(height) * outWidth / width);
    } else {
      target.h = outHeight;
      target.w = int(std::int64_t(width) * outHeight / height);
    }
    target.x = (outWidth - target.w) / 2;
    target.y = (outHeight - target.h) / 2;
  }
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
  SDL_RenderPresent(m_renderer);
}

}  // namespace sdk::directx
