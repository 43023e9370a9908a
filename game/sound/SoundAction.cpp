#include "sound/SoundAction.h"

#include "sound/SilentSound.h"

// The players, streaming and the "SoundData" record come with the sound
// channels; until then the manager is silent.
class cSoundAction::impl : public cSilentSound {};

namespace {

cSoundAction*& Installed() {
  static cSoundAction* sound = nullptr;
  return sound;
}

}  // namespace

cSoundAction* cSoundAction::Instance() {
  if (Installed()) return Installed();
  static impl instance;
  return &instance;
}

void cSoundAction::Install(cSoundAction* sound) { Installed() = sound; }
