/*
 * Builds archive bytes for the reader's tests: eight leading bytes, the version and table seed as
 * little-endian words, a stored table of kTableSize bytes, then blocks appended in call order. The
 * constructor keeps a copy of the stored table and mixes it with CryptCore mode 1, (seed % 7) + 3
 * times unless runs says otherwise; each Block enciphers its header pair and content with mode 0
 * under that mixed table. Index supplies the plain bytes of an index block.
 */
#pragma once
// Archive files assembled block by block for the archive reader's tests.

#include <cstdint>
#include <string>
#include <vector>

#include "pack/PackCrypt.h"
#include "pack/PackFile.h"
#include "pack_test_util.h"

namespace pack_test {

typedef std::vector<unsigned char> bytes_t;

// Index content, byte by byte.
struct Index {
  bytes_t b;
  Index& u8(unsigned v) { b.push_back(static_cast<unsigned char>(v)); return *this; }
  Index& u32(std::uint32_t v) {
    // Little-endian: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i) u8((v >> (8 * i)) & 0xFF);
    return *this;
  }
  Index& str(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return *this; }
  // A directory is a one-byte name length, the name, and its entry count.
  Index& dir(const std::string& name, std::uint32_t count) { return u8(static_cast<unsigned>(name.size())).str(name).u32(count); }
  Index& entry(unsigned keep, unsigned total, const std::string& tail, std::uint32_t offset) {
    // An entry is the count of bytes kept from the previous name, the total name length, the new
    // tail, and the block offset.
    return u8(keep).u8(total).str(tail).u32(offset);
  }
};

// An archive file assembled block by block, enciphered like the reader expects.
struct RawArchive {
  explicit RawArchive(std::uint32_t tableSeed = 12345, int runs = -1, std::uint32_t version = 1) {
    bytes = Bytes(8, tableSeed);  // arbitrary leading bytes
    U32(version);
    U32(tableSeed);
    mixed = Bytes(sdk::pack::kTableSize, tableSeed ^ 0x55);
    bytes.insert(bytes.end(), mixed.begin(), mixed.end());
    // With the default seed 12345, 12345 % 7 is 4, so the table is mixed 7 times.
    const int n = runs < 0 ? static_cast<int>(tableSeed % 7 + 3) : runs;
    for (int i = 0; i < n; ++i) sdk::pack::CryptCore(1, mixed.data(), sdk::pack::kTableSize, tableSeed, mixed.data());
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  // A block: plain seed, enciphered pair (a, b), content padded to 4 and enciphered.
  RawArchive& Block(std::uint32_t a, std::uint32_t b, bytes_t content, std::uint32_t seed = 0x5EED) {
    U32(seed);
    std::uint32_t pair[2] = {a, b};
    sdk::pack::CryptCore(0, reinterpret_cast<unsigned char*>(pair), 8, seed, mixed.data());
    bytes.insert(bytes.end(), reinterpret_cast<unsigned char*>(pair), reinterpret_cast<unsigned char*>(pair) + 8);
    // Rounds up to a multiple of 4: 5 content bytes become 8, 0 stay 0.
    content.resize((content.size() + 3) & ~std::size_t(3));
    sdk::pack::CryptCore(0, content.data(), content.size(), seed, mixed.data());
    bytes.insert(bytes.end(), content.begin(), content.end());
    return *this;
  }
  RawArchive& Block(const bytes_t& content, std::uint32_t seed = 0x5EED) {
    return Block(static_cast<std::uint32_t>(content.size()), static_cast<std::uint32_t>(content.size()), content, seed);
  }
  std::string Save(const pack_test::TempDir& dir, const std::string& name = "a.dat") const {
    pack_test::WriteFile(dir.path() / name, bytes);
    return dir.str(name);
  }
  bytes_t bytes, mixed;
};

// Size of the block that holds `n` content bytes.
inline std::uint32_t BlockSize(std::size_t n) { return static_cast<std::uint32_t>(12 + ((n + 3) & ~std::size_t(3))); }

inline bool ReadsAs(sdk::pack::PackFile& pack, const char* dir, const char* name, const bytes_t& expected) {
  sdk::pack::pack_in in;
  return pack.Read(in, dir, name) && Content(in) == expected;
}

}  // namespace pack_test
