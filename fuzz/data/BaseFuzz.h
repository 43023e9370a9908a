#pragma once
// What the base-file fuzz targets and their seed writer share: which file of
// the save folder an input's first byte names, and the actor table the
// settings record is read with.
#include <string>

#include "data/GameSaveImpl.h"

namespace fuzzing {

// The first byte of an input, modulo 3, picks the file its other bytes become.
enum eBaseFile { BASE_READED, BASE_STATIC, BASE_CONFIG, kBaseFiles };

inline std::string BaseFilePath(const cGameSave::impl& save, int file) {
  switch (file) {
    case BASE_READED: return save.ReadedPath();
    case BASE_STATIC: return save.StaticPath();
    default: return save.ConfigPath();
  }
}

// Three actors: the settings record holds one voice byte for each.
inline const char* ActorsText() { return "mei mei\nken ken KEN\nothers *\n"; }

}  // namespace fuzzing
