// Lays the input out as the screens lay out a frame set: it becomes
// system/layout.mng of a temporary data folder; the spot mapper loads every
// layer and places each titled layer's spot at its own place and shifted to
// the ends of int; the shortcut spots are mapped; the frame animation steps
// through it at two offsets; hit tests, focus moves (which move the pointer
// to a spot's centre) and drawing run on a headless window.
// Loading may fail with the game data's std::runtime_error or std::logic_error
// for a file no loader knows; nothing may overflow (UBSan is fatal), crash or
// escape otherwise.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "data/Config.h"
#include "mode/GameBase.h"
#include "mode/SpotMapper.h"
#include "pack/PackStorage.h"
#include "scene/Anime.h"
#include "scene/Saturate.h"

namespace {

// The data folder of the run, made once beside the log.
const std::string& DataFolder() {
  static const std::string folder = [] {
    fuzzing::StartHeadlessGame("kestra-layout-fuzz");
    if (fuzzing::LogFolder().empty()) std::abort();
    const std::string data = fuzzing::LogFolder() + "/data";
    std::filesystem::create_directories(data + "/system");
    sdk::pack::PackStorage::SetDataFolder(data);
    return data;
  }();
  return folder;
}

bool WriteFrameSet(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen((DataFolder() + "/system/layout.mng").c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// The title up to its state suffix ("OK#mask" -> "OK").
std::string Base(const std::string& title) { return title.substr(0, title.find('#')); }

// The pointer at a corner, the centre and just past the far corner of each
// layer, then at the ends of int.
void Point(cScriptedWindow& window, const std::vector<sdk::graphic::ImageSet>& layers) {
  for (const sdk::graphic::ImageSet& layer : layers) {
    const int x = layer.info.x, y = layer.info.y, w = layer.image.Width(), h = layer.image.Height();
    window.Add(KEY_NONE, x, y);
    window.Add(KEY_LBUTTON_DOWN, SaturatingAdd(x, w / 2), SaturatingAdd(y, h / 2));
    window.Add(KEY_NONE, SaturatingAdd(x, w), SaturatingAdd(y, h));
  }
  for (const int at : {INT_MIN, -2, INT_MAX})
    for (const int other : {INT_MIN, 0, INT_MAX}) window.Add(KEY_NONE, at, other);
  for (const eKeyCode key : {KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_UP, KEY_RIGHT}) window.Add(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteFrameSet(data, size)) return 0;
  fuzzing::HeadlessGame& game = fuzzing::StartHeadlessGame("kestra-layout-fuzz");
  cScriptedWindow& window = *game.window;
  Config.autoMoveCursor = 1;
  cModeBase::ResetFlags();

  cGameBase mode;
  cSpotMapper mapper(&mode);
  try {
    mapper.Load("layout");
  } catch (const std::runtime_error&) {
    return 0;
  } catch (const std::logic_error&) {
    return 0;
  }
  const std::vector<sdk::graphic::ImageSet> layers = mapper.GetLayers();
  if (layers.size() > 64) return 0;  // a long file only repeats the same work

  mode.MapSystemSpots(mapper);
  int spot = 22;
  for (const sdk::graphic::ImageSet& layer : layers) {
    if (layer.info.title.empty()) continue;
    const std::string base = Base(layer.info.title);
    mapper.SetSpot(base.c_str(), spot++);
    mapper.SetSpotAt(base.c_str(), spot++, INT_MAX, INT_MIN);
    mapper.SetSpotAt(base.c_str(), spot++, INT_MIN, INT_MAX);
    sdk::graphic::Image image;
    int pos[2], extent[2];
    mapper.GetLayer(layer.info.title.c_str(), image, pos, extent);
  }
  mode.BuildFocusChain();
  mode.FocusFirstSpot();

  sdk::graphic::Image screen(3, 800, 600);
  Point(window, layers);
  while (window.Remaining() > 0 && mode.Update()) {
    mode.GetCommand();
    mode.DrawSpots(screen);
  }

  for (const int offset : {0, INT_MAX}) {
    cAnime anime("layout", offset, -offset);
    for (int step = 0; step < 8; ++step) {
      anime.Draw(screen);
      game.clock.Advance(40u << step);
      anime.Skip();
    }
  }
  return 0;
}
