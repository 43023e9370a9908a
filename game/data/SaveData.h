#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "graphic/Image.h"
#include "stream/Stream.h"

// The description of one save slot for the player: the first block of every
// save file, and the only one read without restoring the game.
//
// Block "SaveInfo": the thumbnail as a PNG datastream (signature to IEND, no
// text chunks), then the tag "SaveInfo", chapter, date and time (each a length
// byte + at most 255 bytes), the 26 memory flags (one byte each, 0 or 1) and
// the low 8 bits of the keyword count. As written, 52 + chapter length bytes
// follow the PNG.
//
// A value type; copies share the thumbnail's pixels. Main thread only.
class cSaveData {
public:
  static constexpr int kMemories = 26;
  static constexpr int kKeywords = 29;
  static constexpr int kThumbWidth = 276;
  static constexpr int kThumbHeight = 207;

  std::string chapter;  // cGameParam::GetChapter when written; CP936
  std::string date;     // "yy/mm/dd", year modulo 100
  std::string time;     // "hh:mm", 24-hour
  sdk::graphic::Image thumbnail;  // 276x207, 3 bytes per pixel, as written
  bool memoriesSeen[kMemories] = {};
  int keywordCount = 0;  // 0..29 as written; 0..255 as read

  // Fills every field from the running game: the chapter, the local date and
  // time now, the current scene (cImageScreen::GetCurrent) shrunk into a new
  // thumbnail, and the flags and count from "system/sys_memories.txt" (first
  // 26 lines) and "system/sys_keywords.txt" (first 29 lines): a line whose
  // first word, a variable name, evaluates non-zero. A line without a word
  // leaves its flag. A missing table or an undeclared name throws, with the
  // fields before it filled.
  void Create();
  // date and time of the local time `when`.
  void Stamp(std::time_t when);
  void Save(sdk::stream::stream_out& out) const;
  // Clears the record, then reads one block from the stream, whose position 0
  // must be the block's first byte (the PNG signature). A tag other than
  // "SaveInfo" throws std::runtime_error "cSaveData::Load:46"; a block cut
  // short or a bad PNG throws the stream's or decoder's error.
  void Load(sdk::stream::stream_in& in);
  // Empties the strings, zeroes the thumbnail's pixels (keeping its buffer),
  // clears the flags and the count.
  void Clear();
};

// Shrinks src into dst at dst's size by area averaging in integers with 8
// fractional bits (a source pixel weighs by how much of it lies under the
// destination pixel). Only reduces. False, and nothing changed, unless both
// images have 3 bytes per pixel and dst is no larger than src. Allocates
// nothing.
bool ShrinkImage(sdk::graphic::Image& dst, const sdk::graphic::Image& src);
