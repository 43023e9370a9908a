#include "core/GameCore.h"
#include "data/GameParam.h"
#include "scene/EffectCommand.h"
#include "scene/ImageCommand.h"
#include "scene/TextCommand.h"
#include "scene/TransitCommand.h"
#include "screens/ScreenCommands.h"
#include "sound/SoundCommand.h"

// The script-command objects register their words when they are built. The
// game's vocabulary, in this order: variables ("?", "data", ...), "command",
// "font", the image words, the transition words, the effect words, the sound
// words, "movie", "keyword", "memory", "demo", "actors". A command object
// joins with one call here (and its include).
void CreateScriptCommands() {
  cGameParam::Instance();
  cSystemCommand::Instance();
  cTextCommand::Instance();
  cImageCommand::Instance();
  cTransitCommand::Instance();
  cEffectCommand::Instance();
  cSoundCommand::Instance();
  cMovieCommand::Instance();
  cKeywordCommand::Instance();
  cMemoryCommand::Instance();
  cDemoCommand::Instance();
  cActorsCommand::Instance();
}
