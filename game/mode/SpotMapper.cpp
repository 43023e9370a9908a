#include "mode/SpotMapper.h"

#include <string>

#include "data/GameData.h"
#include "mode/ModeBase.h"
#include "scene/Saturate.h"
#include "strings/Strings.h"

cSpotMapper::cSpotMapper(cModeBase* target) : target_(target) {}

void cSpotMapper::Load(const char* name) {
  std::vector<sdk::graphic::ImageSet> layers;
  cGameData::Instance()->Load(layers, "system", name);
  layers_.swap(layers);
}

void cSpotMapper::SetSpot(const char* base, int spot) { SetSpotAt(base, spot, 0, 0); }

void cSpotMapper::SetSpotAt(const char* base, int spot, int dx, int dy) {
  static const char* const kSuffixes[] = {"#mask", "#normal", "#active", "#disable", "#label"};
  std::string titles[5];
  for (int state = 0; state < 5; ++state) titles[state] = std::string(base) + kSuffixes[state];
  for (const sdk::graphic::ImageSet& layer : layers_) {
    if (layer.info.title.empty()) continue;
    for (int state = 0; state < 5; ++state) {
      if (!sdk::strings::EqualsNoCase(layer.info.title, titles[state])) continue;
      target_->SetSpotImage(static_cast<cModeBase::eState>(state), layer.image,
                            SaturatingAdd(layer.info.x, dx), SaturatingAdd(layer.info.y, dy), spot);
      break;
    }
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
