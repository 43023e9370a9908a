#include "screens/PlayMovie.h"

#include "core/MainWindow.h"
#include "core/SystemCommand.h"
#include "data/Config.h"
#include "directx/DShow.h"
#include "graphic/Image.h"
#include "sound/SoundAction.h"

using sdk::directx::DShow;

cPlayMovie::cPlayMovie(bool force) {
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
  sdk::graphic::Image frame;
  while (Update()) {
    if (GetCommand() == SystemCommand::CANCEL) break;
    if (!DShow::IsPlaying()) break;
    if (DShow::TakeFrame(frame)) cMainWindow::Instance()->Present(frame);
  }
  DShow::Stop();
  DShow::Close();
}
