/*
 * Plays a movie through DShow and hands each decoded frame to the main window until input, the end
 * of the movie or a failed update stops it; the player is then stopped and closed.
 */
#include "screens/PlayMovie.h"

#include "core/MainWindow.h"
#include "core/SystemCommand.h"
#include "data/Config.h"
#include "directx/DShow.h"
#include "sound/SoundAction.h"

using sdk::directx::DShow;

cPlayMovie::cPlayMovie(bool force) {
  // When forced, no key is bound here, so only bindings made elsewhere can cancel.
  if (force) return;
  for (eKeyCode key : {KEY_ESCAPE, KEY_BACKSPACE, KEY_RBUTTON_UP}) BindKey(key, SystemCommand::CANCEL);
}

void cPlayMovie::Play(const char* path, bool force) {
  cPlayMovie movie(force);
  movie.Run(path);
}

void cPlayMovie::Run(const char* path) {
  cSoundAction::Instance()->StopAll();
  DShow::Open(cMainWindow::GetHandle(), path);
  DShow::SetVolume(Config.bgmVolume, Config.volumeMax);
  DShow::Play();
  // Each frame is let go once shown, so the decoder's buffers all stay its own.
  sdk::directx::MovieFrame frame;
  while (Update()) {
    if (GetCommand() == SystemCommand::CANCEL) break;
    if (!DShow::IsPlaying()) break;
    if (!DShow::TakeFrame(frame)) continue;
    cMainWindow::Instance()->PresentMovie(frame);
    frame.Release();
  }
  DShow::Stop();
  DShow::Close();
}
