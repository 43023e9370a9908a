#pragma once
// Writes archive files that sdk::pack::PackFile reads.
//
// Layout: 8 bytes "KESTRAPK", version, table seed, the 1024-byte table as
// stored, the index block, then one block per entry in index order. Every
// block is a plain seed, the enciphered size pair and the enciphered content
// padded to a multiple of 4. Entry names are front-coded against the previous
// name of their directory. All errors are std::runtime_error with a message
// that names the offending item.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace packer {

struct Entry {
  std::string name;                   // CP936 bytes, 1..255, no NUL
  std::vector<unsigned char> content;  // used when `source` is empty
  std::filesystem::path source;        // file whose bytes are the content
  std::uint64_t size = 0;              // content size in bytes (1..0x7FFFFFFC)
};

struct Directory {
  std::string name;  // CP936 bytes, 1..255, no NUL; "/" separates levels
  std::vector<Entry> entries;
};

// An entry that holds its bytes in memory.
Entry MakeEntry(std::string name, std::vector<unsigned char> content);

// The plain index for `dirs` in the given order, with the offsets that
// WriteArchive gives the blocks.
std::vector<unsigned char> BuildIndex(const std::vector<Directory>& dirs);

// Writes `dirs` exactly in the given order (neither sorted nor checked for
// duplicates) as an archive of `version`. The file is written under a temporary
// name in the same folder and renamed over `out` once complete; on failure
// `out` is untouched and the temporary file removed.
void WriteArchive(const std::filesystem::path& out, const std::vector<Directory>& dirs,
                  std::uint32_t version);

// The files below `folder`: each file's folder, relative and joined with "/",
// is its directory. Directories and entries come sorted by
// sdk::strings::str_lessi. Refused: files directly in `folder`, empty files,
// names that do not fit CP936 or are longer than 255 bytes, two directories or
// two names of one directory equal but for letter case, anything that is
// neither a folder nor a regular file.
std::vector<Directory> ScanFolder(const std::filesystem::path& folder);

// ScanFolder, then WriteArchive.
void PackFolder(const std::filesystem::path& folder, const std::filesystem::path& out,
                std::uint32_t version);

}  // namespace packer
