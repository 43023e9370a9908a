#pragma once
// The state of a PackFile and the steps of reading an archive.
//
// File layout (u32 little-endian): 8 bytes ignored, version, table seed, the
// 1024-byte table (mixed (seed % 7) + 3 times after reading), the index block
// at 1040, then the entry blocks at the data start plus each entry's offset.
// A block is a plain u32 seed, the enciphered size pair (size, size) and the
// enciphered content padded to a multiple of 4.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pack/PackCrypt.h"
#include "pack/PackFile.h"
#include "pack/PackRaw.h"
#include "strings/Strings.h"

namespace sdk::pack {

// Offset of the index block.
constexpr unsigned long kIndexPos = 16 + kTableSize;
// Largest block content: the memory stream's size is a signed 32-bit count.
constexpr std::uint32_t kMaxBlockSize = 0x7FFFFFFC;
// Bytes read at a block's start: the head and the beginning of the content.
constexpr unsigned long kFirstRead = 4096;

class PackFile::impl {
public:
  typedef std::vector<std::pair<std::string, unsigned long>> entries_t;
  typedef std::map<std::string, entries_t, sdk::strings::str_lessi> index_t;

  impl() = default;
  ~impl();
  impl(const impl&) = delete;
  impl& operator=(const impl&) = delete;

  // On false, `refusal` says why.
  bool Open(const char* path);
  bool ReadIndex(raw_handle handle);
  // Why the index block at kIndexPos of a file of `fileSize` bytes cannot be
  // read: the file ends inside it, or its size pair does not decipher.
  std::string DiagnoseIndexBlock(raw_handle handle, std::uint64_t fileSize);
  bool CheckDataEnd(std::string& why);
  bool Read(pack_in& out, const char* dir, const char* name);
  // The index entry of `name` in directory `dir`; null when not listed.
  const entries_t::value_type* Find(const char* dir, const char* name) const;
  // Reads the block at the file position, `start`, of a file of `fileSize`
  // bytes. Its size is checked against the rest of the file before anything
  // is allocated.
  bool ReadBlock(raw_handle handle, std::uint64_t start, std::uint64_t fileSize, pack_in& out);

  std::uint32_t version = 0;
  PackCrypt crypt;
  std::string path;
  std::uint32_t dataStart = 0;
  index_t index;
  // Why the last Open failed, for a person.
  std::string refusal;
  // The archive at `path`, kept open after a successful Open; kNoHandle
  // otherwise, or when it could not be opened again.
  raw_handle file = kNoHandle;
};

}  // namespace sdk::pack
