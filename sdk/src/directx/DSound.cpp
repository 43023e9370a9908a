/*
 * Builds the one SDL audio device lazily through Instance, with a SoundMixer as the target of its
 * callback, and keeps the mixer only when the device opened, so a null mixer means no sound. Bind
 * unpauses the device for the first window, and Unbind pauses it and releases every SoundBuffer
 * before dropping the mixer's fades under its mutex.
 */
#include "directx/DSound.h"

#include <SDL.h>

#include <memory>
#include <mutex>

#include "directx/SoundBuffer.h"
#include "directx/SoundMixer.h"

namespace sdk::directx {

struct DSound::impl {
  gui::WindowHandle bound = nullptr;
  SDL_AudioDeviceID device = 0;
  std::shared_ptr<SoundMixer> mixer;

  impl() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    // The mixer exists before the device because its address is the callback's userdata; it is
    // published as mixer only on success.
    auto candidate = std::make_shared<SoundMixer>(SoundMixer::kDefaultRate);
    SDL_AudioSpec want{};
    want.freq = int(SoundMixer::kDefaultRate);
    want.format = AUDIO_S16SYS;
    // Two channels of 16 bits make 4 bytes per sample frame, the divisor used in Callback.
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Callback;
    want.userdata = candidate.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the hardware's format if needed.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
      // Undoes the InitSubSystem above, so a failed open leaves the subsystem as it was.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    mixer = std::move(candidate);
  }

  // At exit: stops the device thread; the mixer lives on while buffers hold it.
  ~impl() {
    if (device != 0) SDL_CloseAudioDevice(device);
  }

  // Runs on SDL's audio thread; for example, 4096 bytes become 1024 stereo frames.
  static void Callback(void* user, Uint8* stream, int bytes) {
    static_cast<SoundMixer*>(user)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                        std::size_t(bytes) / 4);
  }

  static impl& Instance() {
    // A function-local static: built by the first DSound call and destroyed at exit.
    static impl instance;
    return instance;
  }
};

void DSound::Bind(gui::WindowHandle window) {
  impl& d = impl::Instance();
  // SDL opens the device paused; a second Bind, even for another window, changes nothing.
  if (d.device == 0 || d.bound) return;
  d.bound = window;
  SDL_PauseAudioDevice(d.device, 0);
}

void DSound::Unbind() {
  impl& d = impl::Instance();
  if (d.device != 0) SDL_PauseAudioDevice(d.device, 1);
  SoundBuffer::ReleaseAll();
  // Fades are dropped after ReleaseAll so that those started by the releases' cut-offs are
  // discarded too.
  if (d.mixer) {
    std::lock_guard<std::mutex> lock(d.mixer->Mutex());
    d.mixer->DropFades();
  }
  d.bound = nullptr;
}

bool DSound::IsBound() { return impl::Instance().bound != nullptr; }

SoundMixer* DSound::GetDevice() { return impl::Instance().mixer.get(); }

std::shared_ptr<SoundMixer> DSound::ShareDevice() { return impl::Instance().mixer; }

}  // namespace sdk::directx
