#include "mode/SpotMapper.h"

#include <string>

#include "data/GameData.h"
#include "mode/ModeBase.h"
#include "scene/Saturate.h"
#include "strings/Strings.h"

namespace {

// The state (cModeBase::eState) whose title suffix ends `title`: "#mask",
// "#normal", "#active", "#disable" or "#label", ASCII letters in any case;
// `split` gets where it begins. -1 for none. No suffix ends another. The
// suffixes are ASCII and begin with "#", never a lead byte, so the bytes
// before them do not change how they compare (as sdk::strings::EqualsNoCase).
int SuffixState(const std::string& title, std::size_t& split) {
  static const std::string kSuffixes[] = {"#mask", "#normal", "#active", "#disable", "#label"};
  for (int state = 0; state < 5; ++state) {
    const std::string& suffix = kSuffixes[state];
    if (title.size() < suffix.size()) continue;
    const std::size_t at = title.size() - suffix.size();
    std::size_t i = 0;
    for (; i < suffix.size(); ++i) {
      char c = title[at + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != suffix[i]) break;
    }
    if (i == suffix.size()) {
      split = at;
      return state;
    }
  }
  return -1;
}

}  // namespace

cSpotMapper::cSpotMapper(cModeBase* target) : target_(target) {}

void cSpotMapper::Load(const char* name) {
  std::vector<sdk::graphic::ImageSet> layers;
  cGameData::Instance()->Load(layers, "system", name);
  layers_.swap(layers);
}

void cSpotMapper::SetSpot(const char* base, int spot) { SetSpotAt(base, spot, 0, 0); }

void cSpotMapper::SetSpotAt(const char* base, int spot, int dx, int dy) {
  const spot_name_t name{base, spot};
  MapLayers(&name, 1, dx, dy);
}

void cSpotMapper::SetSpots(const spot_name_t* names, std::size_t count) { MapLayers(names, count, 0, 0); }

void cSpotMapper::MapLayers(const spot_name_t* names, std::size_t count, int dx, int dy) {
  std::vector<std::string> bases(count);
  for (std::size_t i = 0; i < count; ++i) bases[i] = names[i].base;
  // One pass over the layers in file order: a title is a base and the suffix
  // of a state, so that each layer is split once.
  for (const sdk::graphic::ImageSet& layer : layers_) {
    std::size_t split = 0;
    const int state = SuffixState(layer.info.title, split);
    if (state < 0) continue;
    const std::string base = layer.info.title.substr(0, split);
    for (std::size_t i = 0; i < count; ++i)
      if (bases[i].size() == split && sdk::strings::EqualsNoCase(base, bases[i]))
        target_->SetSpotImage(static_cast<cModeBase::eState>(state), layer.image,
                              SaturatingAdd(layer.info.x, dx), SaturatingAdd(layer.info.y, dy), names[i].spot);
  }
}

const sdk::graphic::ImageSet* cSpotMapper::Find(const char* title) const {
  for (const sdk::graphic::ImageSet& layer : layers_)
    if (sdk::strings::EqualsNoCase(layer.info.title, title)) return &layer;
  return nullptr;
}

bool cSpotMapper::GetLayer(const char* title, sdk::graphic::Image& image, int pos[2], int size[2]) {
  const sdk::graphic::ImageSet* layer = Find(title);
  if (!layer) return false;
  image = layer->image;
  pos[0] = layer->info.x;
  pos[1] = layer->info.y;
  size[0] = layer->info.width;
  size[1] = layer->info.height;
  return true;
}

bool cSpotMapper::GetPos(const char* title, int pos[2]) {
  sdk::graphic::Image image;
  int size[2];
  return GetLayer(title, image, pos, size);
}

bool cSpotMapper::GetRect(const char* title, int pos[2], int size[2]) {
  sdk::graphic::Image image;
  return GetLayer(title, image, pos, size);
}

bool cSpotMapper::GetImage(const char* title, sdk::graphic::Image& image) {
  int pos[2], size[2];
  return GetLayer(title, image, pos, size);
}

bool cSpotMapper::GetImagePos(const char* title, sdk::graphic::Image& image, int pos[2]) {
  int size[2];
  return GetLayer(title, image, pos, size);
}
