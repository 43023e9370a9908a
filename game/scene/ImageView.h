#pragma once
#include <cstdint>
#include <functional>

#include "graphic/Image.h"
#include "stream/Stream.h"

// The scene: twenty numbered image layers, each holding at most one picture
// and a position in screen pixels.
//
//   layer    kind                  plain name from  stored x  stored y
//   0        background or visual  "image/back"     centre    centre
//   1..9     actors                "image/actor"    centre    bottom edge
//   10..19   system pictures       "system"         centre    centre
//
// A name beginning with "*" is a grey-tinted background ("image/back") on any
// layer. An actor name's last byte selects a tint; the file loaded is the
// name with that byte replaced by "a" (kab and kac both load kaa; b, c, d and
// e tint it, any other letter leaves it as it is).
//
// Layer 0 is drawn first; layers 1..19 follow in the z order, back first.
// The view is "dirty" from any change until the next Render; the transition
// of a page runs only over a dirty scene.
//
// Errors: a layer outside 0..19 is std::logic_error
// "cImageView::impl::<operation>:<line>" and changes nothing; a picture that
// cannot be loaded passes the game-data error on. A name that would leave its
// data folder ("..", an absolute path; the rest of a "*" name too) is
// std::runtime_error "cImageView::impl::LoadVisual:260" or
// "cImageView::impl::LoadPicture:274", as a picture that fails to load.
//
// Main thread only.
class cImageView {
public:
  class impl;

  static constexpr int kLayerCount = 20;

  // The process-wide scene, built on first use.
  static cImageView* Instance();

  // Empties every layer, name, the visual and the z order; positions stay.
  virtual void Clear() = 0;
  // Clears the scene and shows a full-screen visual on layer 0: the colour of
  // that name (cGameParam::GetColour) on 800x600, else the picture of that
  // name from "image/visual"; centred at (400, 300).
  virtual void SetVisual(const char* name) = 0;
  // Puts a picture on a layer (an empty name empties it) and brings the layer
  // to the front. Layers 0 and 10..19 are centred at (400, 300); an actor
  // layer that was empty stands centred on the bottom edge (400, 600), one
  // that held a picture keeps its place. The name is stored and the visual
  // forgotten before loading, so a failed load leaves the old picture under
  // the new name.
  virtual void Assign(int layer, const char* name) = 0;
  // Places a layer holding a picture (an empty layer is left alone):
  // mode 0 centre at v, 1 left edge at v, 2 right edge at v.
  virtual void SetPosX(int layer, std::uint8_t mode, int v) = 0;
  // mode 0 stored y = v, 1 top edge at v, 2 bottom edge at v.
  virtual void SetPosY(int layer, std::uint8_t mode, int v) = 0;
  // Adds to the stored position, also of an empty layer (saturating).
  virtual void MovePos(int layer, int dx, int dy) = 0;
  // Moves a layer to the end (front) or start (back) of the z order; layer 0
  // is left alone.
  virtual void ToFront(int layer) = 0;
  virtual void ToBack(int layer) = 0;
  // Blackens target and draws the scene onto it, each layer at its stored
  // position plus its running layer action's offset; clears the dirty flag.
  // Allocates nothing. An empty target throws the image's error.
  virtual void Render(sdk::graphic::Image& target) = 0;
  virtual bool IsDirty() = 0;
  // The record "ImageData": tag, visual name, then per layer 0..19 its name
  // (length byte + at most 255 bytes) and x, y (i32 LE).
  virtual void Save(sdk::stream::stream_out& out) = 0;
  // Reads the whole record and loads its pictures, then rebuilds the scene
  // from it: a visual alone (the layer entries after it are read and left
  // unused), or every layer with its saved position, drawn in layer order;
  // drops the layer actions and blackens the screens. Any failure changes
  // nothing: a wrong tag (std::runtime_error "cImageView::impl::Load:291"), a
  // record cut short, or a picture that fails to load.
  virtual void Load(sdk::stream::stream_in& in) = 0;
  // Reads and loads as Load does but changes nothing: the function returned
  // rebuilds the scene (Load is Decode(in)()) and does not throw.
  virtual std::function<void()> Decode(sdk::stream::stream_in& in) = 0;

protected:
  ~cImageView() = default;
};
