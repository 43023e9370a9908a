#pragma once
#include <cstddef>
#include <vector>

#include "graphic/ImageInfo.h"

class cModeBase;

// Connects a frame set of the folder "system" to a screen: layers titled
// base + "#mask", "#normal", "#active", "#disable" or "#label" become the
// state images of a spot, and layers are found by title for placing other
// pictures. Titles are compared without regard to ASCII case. A short-lived
// stack object of the screen that uses it.
class cSpotMapper {
public:
  // target is not owned and must outlive the mapper.
  explicit cSpotMapper(cModeBase* target);
  virtual ~cSpotMapper() = default;

  // Replaces the layers with those of the frame set name (".mng" added when
  // the name has no extension). Loading errors pass on.
  void Load(const char* name);
  // The layers (file order), e.g. for a screen that lays them out itself.
  std::vector<sdk::graphic::ImageSet>& GetLayers() { return layers_; }

  // SetSpotAt(base, spot, 0, 0).
  void SetSpot(const char* base, int spot);
  // Every layer (file order) titled base + a state suffix sets that state's
  // image of the spot at the layer's position + (dx, dy); of several layers
  // with one title the last wins. A base without layers maps nothing.
  void SetSpotAt(const char* base, int spot, int dx, int dy);
  // A base title and the spot its layers map to.
  struct spot_name_t {
    const char* base;
    int spot;
  };
  // SetSpot for each of the `count` names, in one pass over the layers.
  void SetSpots(const spot_name_t* names, std::size_t count);

  // The first layer titled title: its image (sharing pixels), position and
  // size. False, with every output unchanged, when there is none.
  bool GetLayer(const char* title, sdk::graphic::Image& image, int pos[2], int size[2]);
  bool GetPos(const char* title, int pos[2]);
  bool GetRect(const char* title, int pos[2], int size[2]);
  bool GetImage(const char* title, sdk::graphic::Image& image);
  bool GetImagePos(const char* title, sdk::graphic::Image& image, int pos[2]);

private:
  const sdk::graphic::ImageSet* Find(const char* title) const;
  // Maps the layers titled names[i].base + a state suffix onto spot
  // names[i].spot, at the layer's position + (dx, dy).
  void MapLayers(const spot_name_t* names, std::size_t count, int dx, int dy);

  cModeBase* target_;
  std::vector<sdk::graphic::ImageSet> layers_;
};
