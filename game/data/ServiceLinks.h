#pragma once
#include <functional>

#include "stream/Stream.h"

// Calls from the data services (settings, variables, saves) into services that
// live in other areas of the game: the message window, the main window, the
// sound manager, the game core and the image view. Each area sets its links
// once, when its service is built; an empty link is skipped, so the data
// services work (and are tested) without the others.
//
// Main thread only.
struct cServiceLinks {
  // cConfig::Apply, in this order.
  std::function<void()> relayoutText;      // cTextView::Relayout
  std::function<void()> applyScreenMode;   // cMainWindow::ApplyScreenMode
  std::function<void()> applySoundConfig;  // cSoundAction::ApplyConfig (volumes from Config)

  // The script word "reset": stop every sound channel but the system one.
  std::function<void()> stopAllSound;      // cSoundAction::StopAll

  // The script words "view" and "reset": view mode of the system commands.
  std::function<void()> setViewMode;       // SetViewMode
  std::function<void()> clearViewMode;     // ClearViewMode

  // cGameSave::Snapshot: the records of the current turn.
  std::function<void(sdk::stream::stream_out&)> saveScript;  // cGameCore::Save
  std::function<void(sdk::stream::stream_out&)> saveImage;   // cImageView::Save
  // cGameSave::LoadData: the same records read back.
  std::function<void(sdk::stream::stream_in&)> loadScript;   // cGameCore::Load
  std::function<std::function<void()>(sdk::stream::stream_in&)> decodeImage;  // cImageView::Decode

  // The process-wide links, all empty at start.
  static cServiceLinks& Instance();
};
