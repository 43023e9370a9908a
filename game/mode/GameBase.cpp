/*
 * Sets the default keys of every game screen and, through cSpotMapper, maps the named shortcut
 * layers of a frame set onto the spots of their system commands.
 */
#include "mode/GameBase.h"

#include <iterator>

#include "core/SystemCommand.h"
#include "mode/SpotMapper.h"

cGameBase::cGameBase() {
  // A derived constructor runs after this one, so its BindKey for the same key replaces these.
  BindKey(KEY_ENTER, SystemCommand::ADVANCE);
  BindKey(KEY_ESCAPE, SystemCommand::MENU);
  BindKey(KEY_TAB, SystemCommand::HIDE);
  BindKey(KEY_BACKSPACE, SystemCommand::LOG);
  BindKey(KEY_INSERT, SystemCommand::SAVE);
  BindKey(KEY_DELETE, SystemCommand::LOAD);
  BindKey(KEY_HOME, SystemCommand::AUTO);
  BindKey(KEY_END, SystemCommand::SKIP);
}

void cGameBase::MapShortcuts(const char* frameSet) {
  cSpotMapper mapper(this);
  // If Load throws, MapSystemSpots never runs and no spot is mapped.
  mapper.Load(frameSet);
  MapSystemSpots(mapper);
}

void cGameBase::MapSystemSpots(cSpotMapper& mapper) {
  // Built once; each layer title is paired with the command number its spot receives.
  static const cSpotMapper::spot_name_t kSpots[] = {
      {"CANCEL", SystemCommand::CANCEL}, {"NEXT", SystemCommand::NEXT},
      {"BACK", SystemCommand::BACK},     {"CONFIG", SystemCommand::CONFIG},
      {"MENU", SystemCommand::MENU},     {"HIDE", SystemCommand::HIDE},
      {"LOG", SystemCommand::LOG},       {"AUTO", SystemCommand::AUTO},
      {"SKIP", SystemCommand::SKIP},     {"SAVE", SystemCommand::SAVE},
      {"LOAD", SystemCommand::LOAD},     {"QSAVE", SystemCommand::QSAVE},
      {"QLOAD", SystemCommand::QLOAD},   {"KEYWORD", SystemCommand::KEYWORD},
      {"MEMORY", SystemCommand::MEMORY}, {"QUIT", SystemCommand::QUIT},
  };
  mapper.SetSpots(kSpots, std::size(kSpots));
}
