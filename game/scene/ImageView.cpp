/*
 * Keeps the scene in per-layer arrays of picture, name and stored position plus zOrder_. Render
 * draws layer 0 and then zOrder_, each layer at its stored position shifted by cImageAction.
 * Pictures come from cGameData, with the folder chosen by the layer and a leading "*", and actor
 * names are tinted through s_ApplyVariant. Changes set dirty_, which only Render clears. Decode
 * reads and loads a whole record into a scene_t before it returns a closure whose Install replaces
 * the scene.
 */
#include "scene/ImageView.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/GameParam.h"
#include "data/SafeName.h"
#include "data/ServiceLinks.h"
#include "graphic/Convert.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "graphic/blend/ChangeAlpha.h"
#include "scene/ImageAction.h"
#include "scene/ImageScreen.h"
#include "scene/Saturate.h"

using sdk::graphic::BlendMode;
using sdk::graphic::Image;

namespace {

constexpr int kLayers = cImageView::kLayerCount;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// One above any 24-bit colour and passed as GetColour's fallback, so colour < kNoColour tells that
// the name gave a colour.
constexpr std::uint32_t kNoColour = 0x1000000;
const char* const kTag = "ImageData";

bool IsLayer(int layer) { return layer >= 0 && layer < kLayers; }
bool IsActor(int layer) { return layer >= 1 && layer <= 9; }

// The actor filter pictures, loaded on first need and kept; a failed load
// leaves the picture empty, so the next need tries again.
Image g_filterB;
Image g_filterC;

const Image& Filter(Image& filter, const char* name) {
  if (!filter.IsValid()) {
    Image loaded;
    cGameData::Instance()->LoadImage(loaded, "system", name);
    filter = loaded;
  }
  return filter;
}

// Opaque grey of four bytes per pixel.
Image ToGrey(const Image& picture) {
  return sdk::graphic::Convert(sdk::graphic::Convert(picture, sdk::graphic::Gray), sdk::graphic::ABGR);
}

// Tints an actor picture by its variant letter; the outline (alpha) is kept.
void s_ApplyVariant(char letter, Image& picture) {
  // The tints and ToGrey, which makes the picture opaque, would change the alpha, so a picture
  // that has alpha keeps a copy of it to restore at the end.
  Image alpha;
  if (sdk::graphic::HasAlpha(picture)) alpha = sdk::graphic::ExtractAlpha(picture);

  // The filter is multiplied in centred horizontally and resting on the bottom edge: a 400x700
  // actor with a 300x200 filter gives left 50, top 500. Then the whole picture is soft-lit with
  // the colour.
  auto filterTint = [&picture](const Image& filter, std::uint32_t colour) {
    const int left = (picture.Width() - filter.Width()) / 2;
    const int top = picture.Height() - filter.Height();
    sdk::graphic::BlendBlt(picture, filter, left, top, BlendMode::Multiply);
    sdk::graphic::BlendFill(picture, colour, BlendMode::SoftLight, 255);
  };
  switch (letter) {
    case 'b': filterTint(Filter(g_filterB, "filter_b"), 0x8f776e); break;
    case 'c': filterTint(Filter(g_filterC, "filter_c"), 0x657895); break;
    case 'd': sdk::graphic::BlendFill(picture, 0xffffdd, BlendMode::SoftLight, 200); break;
    case 'e': picture = ToGrey(picture); break;
    default: break;
  }
  if (alpha.IsValid()) sdk::graphic::ChangeAlpha(picture, alpha);
}

}  // namespace

class cImageView::impl final : public cImageView {
public:
  impl() = default;

  // Sets dirty even when the scene was already empty, so the next page's transition still runs.
  void Clear() override {
    for (int i = 0; i < kLayers; ++i) {
      images_[i].Release();
      names_[i].clear();
    }
    visual_.clear();
    zOrder_.clear();
    dirty_ = true;
  }

  void SetVisual(const char* name) override {
    Clear();
    visual_ = name;
    images_[0] = LoadVisual(name);
    SetPosX(0, 0, kScreenWidth / 2);
    SetPosY(0, 0, kScreenHeight / 2);
  }

  void Assign(int layer, const char* name) override {
    if (!IsLayer(layer)) throw std::logic_error("cImageView::impl::Assign:123");
    dirty_ = true;
    names_[layer] = name;
    // Any layer change ends a visual, so the next Save writes an empty visual name and Decode
    // rebuilds from the layers.
    visual_.clear();
    if (names_[layer].empty()) {
      images_[layer].Release();
      RemoveFromOrder(layer);
      return;
    }
    // Taken before loading, so swapping the picture of an actor that already stands keeps its
    // place.
    const bool hadPicture = images_[layer].IsValid();
    images_[layer] = LoadPicture(layer, names_[layer]);
    if (IsActor(layer)) {
      if (!hadPicture) {
        SetPosX(layer, 0, kScreenWidth / 2);
        SetPosY(layer, 2, kScreenHeight);
      }
    } else {
      SetPosX(layer, 0, kScreenWidth / 2);
      SetPosY(layer, 0, kScreenHeight / 2);
    }
    ToFront(layer);
  }

  void SetPosX(int layer, std::uint8_t mode, int v) override {
    if (!IsLayer(layer)) throw std::logic_error("cImageView::impl::SetPosX:174");
    const Image& picture = images_[layer];
    // Modes 1 and 2 need the picture's size, so an empty layer keeps its position and does not
    // become dirty.
    if (!picture.IsValid()) return;
    dirty_ = true;
    const int half = picture.Width() / 2;
    switch (mode) {
      case 0: x_[layer] = v; break;
      // Left edge at v means centre = v + w/2: w 200 and v 100 give x 200. Mode 2 puts the right
      // edge at v: v 700 gives 600.
      case 1: x_[layer] = SaturatingAdd(v, half); break;
      case 2: x_[layer] = SaturatingAdd(v, -half); break;
      default: break;
    }
  }

  void SetPosY(int layer, std::uint8_t mode, int v) override {
    if (!IsLayer(layer)) throw std::logic_error("cImageView::impl::SetPosY:195");
    const Image& picture = images_[layer];
    if (!picture.IsValid()) return;
    dirty_ = true;
    const int h = picture.Height();
    const bool actor = IsActor(layer);
    switch (mode) {
      case 0: y_[layer] = v; break;
      // Actors store their bottom edge, so top at v means y = v + h, while other layers store the
      // centre, y = v + h/2. With h 500 and v 50, an actor gets 550 and a system picture 300.
      case 1: y_[layer] = SaturatingAdd(v, actor ? h : h / 2); break;
      case 2: y_[layer] = actor ? v : SaturatingAdd(v, -(h / 2)); break;
      default: break;
    }
  }

  void MovePos(int layer, int dx, int dy) override {
    if (!IsLayer(layer)) throw std::logic_error("cImageView::impl::MovePos:216");
    // There is no picture check, so an empty layer's position moves too, and even a zero move sets
    // dirty.
    dirty_ = true;
    x_[layer] = SaturatingAdd(x_[layer], dx);
    y_[layer] = SaturatingAdd(y_[layer], dy);
  }

  void ToFront(int layer) override {
    if (!IsLayer(layer)) throw std::logic_error("cImageView::impl::ToFront:230");
    // Layer 0 stays out of zOrder_ because Render always draws it first, beneath everything.
    if (layer == 0) return;
    dirty_ = true;
    RemoveFromOrder(layer);
    zOrder_.push_back(layer);
  }

  void ToBack(int layer) override {
    if (!IsLayer(layer)) throw std::logic_error("cImageView::impl::ToBack:245");
    if (layer == 0) return;
    dirty_ = true;
    RemoveFromOrder(layer);
    zOrder_.insert(zOrder_.begin(), layer);
  }

  void Render(Image& target) override {
    // Zeroing the raw buffer blackens the target whatever its format; layer 0 then goes beneath
    // the z order, back first.
    std::memset(target.Data(), 0, static_cast<std::size_t>(target.Size()));
    DrawLayer(target, 0);
    for (int layer : zOrder_) {
      if (layer < 1 || layer >= kLayers) throw std::logic_error("cImageView::impl::Render:266");
      DrawLayer(target, layer);
    }
    dirty_ = false;
  }

  bool IsDirty() override { return dirty_; }

  void Save(sdk::stream::stream_out& out) override {
    sdk::stream::WriteString(out, kTag);
    sdk::stream::WriteString(out, visual_);
    for (int i = 0; i < kLayers; ++i) {
      sdk::stream::WriteString(out, names_[i]);
      const std::int32_t pos[2] = {x_[i], y_[i]};
      out.Write(pos, sizeof pos);
    }
  }

  void Load(sdk::stream::stream_in& in) override { Decode(in)(); }

  std::function<void()> Decode(sdk::stream::stream_in& in) override {
    if (sdk::stream::ReadString(in) != kTag) throw std::runtime_error("cImageView::impl::Load:291");
    // The whole record is read, also the layer entries that a visual makes
    // unused, so that the stream ends up behind it.
    auto scene = std::make_shared<scene_t>();
    scene->visual = sdk::stream::ReadString(in);
    for (int i = 0; i < kLayers; ++i) {
      scene->names[i] = sdk::stream::ReadString(in);
      std::int32_t pos[2];
      in.Read(pos, sizeof pos);
      scene->x[i] = pos[0];
      scene->y[i] = pos[1];
    }
    // Every picture is loaded before anything changes.
    if (!scene->visual.empty()) {
      scene->images[0] = LoadVisual(scene->visual.c_str());
    } else {
      for (int i = 0; i < kLayers; ++i)
        if (!scene->names[i].empty()) scene->images[i] = LoadPicture(i, scene->names[i]);
    }
    return [this, scene] { Install(*scene); };
  }

private:
  // A scene read from a record, its pictures loaded.
  struct scene_t {
    std::string visual;
    std::string names[kLayers];
    int x[kLayers] = {};
    int y[kLayers] = {};
    Image images[kLayers];
  };

  // Shows a scene read from a record: the visual alone (the other layers keep
  // their positions), or every layer with its saved position, drawn in layer
  // order. Layer actions are dropped and the screens blackened.
  void Install(const scene_t& scene) {
    Clear();
    visual_ = scene.visual;
    if (!visual_.empty()) {
      images_[0] = scene.images[0];
      x_[0] = kScreenWidth / 2;
      y_[0] = kScreenHeight / 2;
    } else {
      for (int i = 0; i < kLayers; ++i) {
        names_[i] = scene.names[i];
        images_[i] = scene.images[i];
        x_[i] = scene.x[i];
        y_[i] = scene.y[i];
        // Pushed in ascending layer number, so a loaded scene draws in layer order, and empty
        // names stay out.
        if (i > 0 && !names_[i].empty()) zOrder_.push_back(i);
      }
    }
    cImageAction::Instance()->Reset();
    cImageScreen::Instance()->Clear();
  }

  // The full-screen picture of a visual: the colour of that name on 800x600,
  // else the picture from "image/visual".
  static Image LoadVisual(const char* name) {
    if (!IsSafeDataName(name)) throw std::runtime_error("cImageView::impl::LoadVisual:260");
    const std::uint32_t colour = cGameParam::Instance()->GetColour(name, kNoColour);
    Image picture;
    if (colour < kNoColour) {
      picture.Create(sdk::graphic::BGR, kScreenWidth, kScreenHeight);
      sdk::graphic::BlendFill(picture, colour, BlendMode::Normal, 255);
    } else {
      cGameData::Instance()->LoadImage(picture, "image/visual", name);
    }
    return picture;
  }

  static Image LoadPicture(int layer, const std::string& name) {
    // Callers pass only non-empty names (Assign returns on empty, Decode skips them), so name[0]
    // exists; a "*" name is checked both whole and without its star.
    if (!IsSafeDataName(name) || (name[0] == '*' && !IsSafeDataName(name.substr(1))))
      throw std::runtime_error("cImageView::impl::LoadPicture:274");
    Image picture;
    if (name[0] == '*') {
      cGameData::Instance()->LoadImage(picture, "image/back", name.c_str() + 1);
      // The picture is greyed, which makes it 4 bytes per pixel and opaque, and then shifted by a
      // fixed colour with AddSigned.
      picture = ToGrey(picture);
      sdk::graphic::BlendFill(picture, 0x665944, BlendMode::AddSigned, 255);
    } else if (IsActor(layer)) {
      std::string file = name;
      // The last byte picks the tint and is replaced by 'a' for the file: "kab" loads "kaa" and
      // tints it with 'b', while "kaa" loads untinted.
      const char letter = file.back();
      file.back() = 'a';
      cGameData::Instance()->LoadImage(picture, "image/actor", file.c_str());
      if (letter != 'a') s_ApplyVariant(letter, picture);
    } else if (layer == 0) {
      cGameData::Instance()->LoadImage(picture, "image/back", name.c_str());
    } else {
      cGameData::Instance()->LoadImage(picture, "system", name.c_str());
    }
    return picture;
  }

  void DrawLayer(Image& target, int layer) {
    const Image& picture = images_[layer];
    if (!picture.IsValid()) return;
    int x = x_[layer];
    int y = y_[layer];
    // The action offsets change the local copies only, so drawing never alters x_ and y_.
    cImageAction::Instance()->Apply(layer, x, y);
    const int w = picture.Width();
    const int h = picture.Height();
    // Converts the anchor to the top-left corner: a 300x500 actor at (400, 600) is drawn from
    // (250, 100), and a 200x100 system picture at (400, 300) from (300, 250).
    const int left = SaturatingAdd(x, -(w / 2));
    const int top = SaturatingAdd(y, IsActor(layer) ? -h : -(h / 2));
    sdk::graphic::BlendBlt(target, picture, left, top);
  }

  void RemoveFromOrder(int layer) {
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), layer), zOrder_.end());
  }

  bool dirty_ = false;
  Image images_[kLayers];
  int x_[kLayers] = {};
  int y_[kLayers] = {};
  std::string names_[kLayers];
  std::string visual_;
  // Holds layers 1..19 back to front, each at most once; layer 0 is never in it.
  std::vector<int> zOrder_;
};

cImageView* cImageView::Instance() {
  static cImageView::impl instance;
  static const bool linked = [] {
    cServiceLinks::Instance().saveImage = [](sdk::stream::stream_out& out) {
      cImageView::Instance()->Save(out);
    };
    cServiceLinks::Instance().decodeImage = [](sdk::stream::stream_in& in) {
      return cImageView::Instance()->Decode(in);
    };
    return true;
  }();
  (void)linked;
  return &instance;
}
