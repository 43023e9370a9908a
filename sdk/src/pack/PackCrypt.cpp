#include "pack/PackCrypt.h"

#include <algorithm>
#include <cstddef>

namespace sdk::pack {
namespace {

// Unaligned, aliasing-safe word access (the machine is little-endian).
typedef std::uint32_t word_t __attribute__((may_alias, aligned(1)));
// Eight words at once, so the bulk loop is SIMD at every optimisation level.
typedef std::uint32_t lane_t __attribute__((vector_size(32), may_alias, aligned(1)));
typedef std::uint32_t lane_aligned_t __attribute__((vector_size(32)));
constexpr std::size_t kLaneWords = sizeof(lane_aligned_t) / 4;

// On x86-64 the bulk loop is also built for AVX2 and chosen at load time.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define KESTRA_CRYPT_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef KESTRA_CRYPT_CLONES
#define KESTRA_CRYPT_CLONES
#endif

constexpr std::size_t kTableWords = kTableSize / 4;
constexpr std::uint32_t kStep = 0x9E3779B9u;

std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// A 32-bit finaliser: every seed bit reaches every output bit.
std::uint32_t Scramble(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

void Mix(unsigned char* data, std::size_t words, std::uint32_t seed) {
  if (words == 0) return;
  word_t* w = reinterpret_cast<word_t*>(data);
  std::uint32_t s = Scramble(seed ^ 0xA5C396E1u);
  for (std::size_t i = 0; i < words; ++i) {
    s = s * 0x2C1B3C6Du + 0x297A2D39u;
    const std::size_t j = (s >> 8) % words;
    const std::uint32_t a = w[i];
    w[i] = w[j];
    w[j] = a;
    w[i] = (w[i] + Rotl(w[(i + words - 1) % words], 7)) ^ s;
  }
}

// XORs the data with a pad of up to 256 words built from the table and the
// seed; word i of the data takes pad word i % 256.
KESTRA_CRYPT_CLONES void Apply(unsigned char* data, std::size_t words, std::uint32_t seed, const unsigned char* table) {
  if (words == 0) return;
  const word_t* t = reinterpret_cast<const word_t*>(table);
  const std::size_t rot = (seed ^ (seed >> 8) ^ (seed >> 16) ^ (seed >> 24)) & (kTableWords - 1);
  const std::uint32_t key = Scramble(seed);

  const std::size_t padWords = std::min(words, kTableWords);
  union {
    std::uint32_t word[kTableWords];
    lane_aligned_t lane[kTableWords / kLaneWords];
  } pad;
  for (std::size_t j = 0; j < padWords; ++j)
    pad.word[j] = t[(j + rot) & (kTableWords - 1)] ^ (key + static_cast<std::uint32_t>(j) * kStep);

  std::size_t i = 0;
  for (; i + kTableWords <= words; i += kTableWords) {
    lane_t* blk = reinterpret_cast<lane_t*>(data + i * 4);
    for (std::size_t j = 0; j < kTableWords / kLaneWords; ++j) blk[j] ^= pad.lane[j];
  }
  word_t* w = reinterpret_cast<word_t*>(data);
  for (std::size_t j = 0; i + j < words; ++j) w[i + j] ^= pad.word[j];
}

}  // namespace

void CryptCore(int mode, unsigned char* data, unsigned long length, unsigned long seed,
               unsigned char* table) {
  const std::size_t words = length / 4;
  const auto s = static_cast<std::uint32_t>(seed);
  if (mode == 1)
    Mix(data, words, s);
  else
    Apply(data, words, s, table);
}

PackCrypt::PackCrypt() : table(kTableSize, 0) {}

PackCrypt::~PackCrypt() = default;

void PackCrypt::MixTable(unsigned char* data, unsigned long length) {
  CryptCore(1, data, length, seed, table.data());
}

void PackCrypt::Decrypt(unsigned char* data, unsigned long length) {
  CryptCore(0, data, length, seed, table.data());
}

}  // namespace sdk::pack
