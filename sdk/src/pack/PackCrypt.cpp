#include "pack/PackCrypt.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sdk::pack {
namespace {

// Unaligned, aliasing-safe word access (the machine is little-endian).
typedef std::uint32_t word_t __attribute__((may_alias, aligned(1)));
// Eight words at once, so the bulk loop is SIMD at every optimisation level;
// the bulk runs on 64-byte aligned data, where no access straddles two lines.
typedef std::uint32_t lane_t __attribute__((vector_size(32), may_alias));
constexpr std::size_t kLanes = kTableSize / sizeof(lane_t);
constexpr std::size_t kBulkAlign = 64;

// On x86-64 the bulk loop is also built for AVX2 and for AVX-512 (whose 32
// vector registers hold the whole pad) and chosen at load time. Not under
// ThreadSanitizer: its instrumented resolver would run before the runtime.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KESTRA_NO_CLONES
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define KESTRA_NO_CLONES
#endif
#if defined(__x86_64__) && defined(__has_attribute) && !defined(KESTRA_NO_CLONES)
#if __has_attribute(target_clones)
#define KESTRA_CRYPT_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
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

// XORs `n` bytes at `p` with the pad's bytes from `phase` on, wrapping.
void XorBytes(unsigned char* p, std::size_t n, const unsigned char* pad, std::size_t phase) {
  while (n > 0) {
    const std::size_t run = std::min(n, kTableSize - phase);
    for (std::size_t k = 0; k < run; ++k) p[k] ^= pad[phase + k];
    p += run;
    n -= run;
    phase = 0;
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
  alignas(kBulkAlign) unsigned char pad[kTableSize];
  word_t* padWord = reinterpret_cast<word_t*>(pad);
  for (std::size_t j = 0; j < padWords; ++j)
    padWord[j] = t[(j + rot) & (kTableWords - 1)] ^ (key + static_cast<std::uint32_t>(j) * kStep);

  // The pad is a byte stream that repeats every kTableSize bytes. The bulk
  // starts at the first aligned byte, `head`, with the pad turned to match.
  const std::size_t bytes = words * 4;
  const std::size_t head = static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(data) & (kBulkAlign - 1));
  if (bytes < head + kTableSize) {
    XorBytes(data, bytes, pad, 0);
    return;
  }
  alignas(kBulkAlign) unsigned char turned[kTableSize];
  std::memcpy(turned, pad + head, kTableSize - head);
  std::memcpy(turned + kTableSize - head, pad, head);
  const lane_t* lanes = reinterpret_cast<const lane_t*>(turned);
  std::size_t i = head;
  for (; i + kTableSize <= bytes; i += kTableSize) {
    lane_t* blk = reinterpret_cast<lane_t*>(data + i);
    // Unrolled over the whole pad, so each lane's pad word can stay in a register.
#pragma GCC unroll 32
    for (std::size_t j = 0; j < kLanes; ++j) blk[j] ^= lanes[j];
  }
  XorBytes(data, head, pad, 0);
  XorBytes(data + i, bytes - i, pad, head);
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
