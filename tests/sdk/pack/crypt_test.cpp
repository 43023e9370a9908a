#include <gtest/gtest.h>

#include "pack/PackCrypt.h"
#include "pack_test_util.h"

using sdk::pack::CryptCore;
using sdk::pack::kTableSize;

namespace {

std::vector<unsigned char> MixedTable(std::uint32_t seed) {
  auto table = pack_test::Bytes(kTableSize, seed);
  for (int i = 0; i < 3; ++i) CryptCore(1, table.data(), kTableSize, seed, table.data());
  return table;
}

}  // namespace

// Mode 0 in place: only `length` bytes change, applying it twice restores
// them, the table stays as it was, and a block processed in pieces starting
// at multiples of 1024 (as the packer enciphers long files) matches the whole.
TEST(CryptCore, DecipherIsInPlaceInvolutiveAndPieceable) {
  const std::uint32_t seed = 0xC0FFEE11;
  auto table = MixedTable(77);
  const auto tableBefore = table;
  for (std::size_t length : {0u, 4u, 8u, 1020u, 1024u, 1028u, 5 * 1024u + 12}) {
    SCOPED_TRACE(length);
    const auto plain = pack_test::Bytes(length + 16, static_cast<std::uint32_t>(length));
    auto whole = plain;
    CryptCore(0, whole.data(), length, seed, table.data());
    EXPECT_TRUE(std::equal(plain.begin() + length, plain.end(), whole.begin() + length)) << "wrote past length";
    if (length >= 8) {
      EXPECT_NE(std::vector<unsigned char>(plain.begin(), plain.begin() + length),
                std::vector<unsigned char>(whole.begin(), whole.begin() + length));
    }

    auto pieces = plain;
    for (std::size_t at = 0; at < length; at += 1024)
      CryptCore(0, pieces.data() + at, std::min<std::size_t>(1024, length - at), seed, table.data());
    EXPECT_EQ(whole, pieces);

    CryptCore(0, whole.data(), length, seed, table.data());
    EXPECT_EQ(plain, whole);
  }
  EXPECT_EQ(tableBefore, table);
}

// The output does not depend on where the data lies: every alignment of its
// start gives the same bytes, and a tail of 1 to 3 bytes stays as it was.
TEST(CryptCore, DecipherIgnoresTheDataAddress) {
  auto table = MixedTable(3);
  for (std::size_t length : {1024u + 32, 3 * 1024u + 7}) {
    const auto plain = pack_test::Bytes(length, static_cast<std::uint32_t>(length));
    std::vector<unsigned char> buffer(length + 64), first;
    for (std::size_t offset = 0; offset < 64; ++offset) {
      SCOPED_TRACE(testing::Message() << "length " << length << " offset " << offset);
      std::copy(plain.begin(), plain.end(), buffer.begin() + offset);
      CryptCore(0, buffer.data() + offset, length, 0x1234567, table.data());
      const std::vector<unsigned char> out(buffer.begin() + offset, buffer.begin() + offset + length);
      EXPECT_TRUE(std::equal(plain.end() - length % 4, plain.end(), out.end() - length % 4));
      if (first.empty())
        first = out;
      else
        EXPECT_EQ(first, out);
    }
  }
}

// The key depends on seed and table: neighbouring seeds, or one table byte
// changed, give different output; equal inputs give equal output.
TEST(CryptCore, DecipherDependsOnSeedAndTable) {
  auto table = MixedTable(5);
  const auto plain = pack_test::Bytes(4096, 9);
  auto run = [&](std::uint32_t seed, std::vector<unsigned char>& t) {
    auto d = plain;
    CryptCore(0, d.data(), d.size(), seed, t.data());
    return d;
  };
  const auto base = run(100, table);
  EXPECT_EQ(base, run(100, table));
  EXPECT_NE(base, run(101, table));
  EXPECT_NE(base, run(100 + (1u << 31), table));
  auto other = table;
  other[513] ^= 1;
  EXPECT_NE(base, run(100, other));
}

// Mode 1 mixes the table in place, deterministically, differently per seed.
TEST(CryptCore, MixIsDeterministicPerSeed) {
  const auto stored = pack_test::Bytes(kTableSize, 3);
  auto a = stored, b = stored, c = stored;
  CryptCore(1, a.data(), kTableSize, 42, a.data());
  CryptCore(1, b.data(), kTableSize, 42, b.data());
  CryptCore(1, c.data(), kTableSize, 43, c.data());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, stored);
  EXPECT_NE(a, c);
}
