#pragma once
// The archive cipher and the per-archive state that drives it.

#include <cstdint>
#include <vector>

namespace sdk::pack {

// Size of an archive's scrambling table in bytes.
constexpr unsigned long kTableSize = 1024;

// The cipher routine. Works in place on `length` bytes at `data` (a multiple
// of 4; a tail of 1 to 3 bytes is left alone) and writes nothing else.
//   mode 1: mixes `data` (the table itself, 1024 bytes) under `seed`.
//   mode 0: enciphers or deciphers `data` with `seed` and the 1024-byte mixed
//           `table` (an XOR key stream that repeats every 1024 bytes). The
//           result depends only on table, seed and bytes, and applying it
//           twice gives the bytes back. The table is only read. A long block
//           may be processed in pieces that start at multiples of 1024.
// Only the low 32 bits of `seed` count.
void CryptCore(int mode, unsigned char* data, unsigned long length, unsigned long seed,
               unsigned char* table);

// An archive's table and the seed currently in use.
class PackCrypt {
public:
  PackCrypt();
  virtual ~PackCrypt();

  // Runs CryptCore mode 1 on `data` with the current seed and the table.
  void MixTable(unsigned char* data, unsigned long length);
  // Runs CryptCore mode 0 on `data` with the current seed and the table.
  void Decrypt(unsigned char* data, unsigned long length);

  std::vector<unsigned char> table;  // kTableSize bytes
  std::uint32_t seed = 0;
};

}  // namespace sdk::pack
