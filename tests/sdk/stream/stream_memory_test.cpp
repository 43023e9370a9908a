/*
 * Tests sdk::stream::memory_in and memory_out, streams over a caller-owned block of fixed size,
 * together with ReadString, WriteString and the byte swaps. Reads, writes, fills and moves that
 * would leave the block throw runtime_error naming the check, and keep the position. Building a
 * view on a null block or a negative size throws logic_error. Strings carry a one-byte length
 * prefix, so WriteString keeps at most 255 characters.
 */
#include "stream/StreamMemory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using sdk::stream::memory_in;
using sdk::stream::memory_out;

// Runs `f` and returns the runtime_error message it throws ("" when none).
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(StreamMemory, ReadBounds) {
  const unsigned char block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Each step starts from position `start` of a fresh 10-byte stream.
  const struct {
    int start;
    std::function<void(memory_in&)> op;
    std::string error;
    // The expected position after the step; the remaining count is checked as 10 minus it.
    int position_after;
  } cases[] = {
      {0, [](memory_in& s) { unsigned char b[10]; s.Read(b, 10); }, "", 10},
      {10, [](memory_in& s) { unsigned char b; s.Read(&b, 1); }, "memory_in::Read:42", 10},
      {10, [](memory_in& s) { s.Read(nullptr, 0); }, "", 10},
      // Counts that would wrap a 32-bit position + count.
      {5, [](memory_in& s) { unsigned char b; s.Read(&b, UINT_MAX); }, "memory_in::Read:42", 5},
      {5, [](memory_in& s) { unsigned char b; s.Read(&b, 0xFFFFFFFBu); }, "memory_in::Read:42", 5},
      {5, [](memory_in& s) { unsigned char b; s.Read(&b, 0x80000000u); }, "memory_in::Read:42", 5},
      {0, [](memory_in& s) { s.SetPos(10); }, "", 10},
      {0, [](memory_in& s) { s.SetPos(11); }, "stream_memory::SetPos:32", 0},
      {3, [](memory_in& s) { s.SetPos(-1); }, "stream_memory::SetPos:32", 3},
      {0, [](memory_in& s) { s.Seek(-1); }, "stream_memory::Seek:21", 0},
      {5, [](memory_in& s) { s.Seek(INT_MAX); }, "stream_memory::Seek:21", 5},
      {5, [](memory_in& s) { s.Seek(INT_MIN); }, "stream_memory::Seek:21", 5},
      {5, [](memory_in& s) { s.Seek(5); }, "", 10},
      {5, [](memory_in& s) { s.Seek(-5); }, "", 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    memory_in s(block, 10);
    s.SetPos(c.start);
    EXPECT_EQ(ErrorOf([&] { c.op(s); }), c.error) << "case " << i;
    EXPECT_EQ(s.GetPos(), c.position_after) << "case " << i;
    EXPECT_EQ(s.GetRemain(), 10 - c.position_after) << "case " << i;
    EXPECT_EQ(s.GetSize(), 10);
  }
}

TEST(StreamMemory, ReadCopiesTheBytes) {
  const char block[] = "abcdef";
  memory_in s(block, 6);
  char out[4] = {};
  s.Seek(2);
  s.Read(out, 3);
  EXPECT_STREQ(out, "cde");
  memory_in empty;
  EXPECT_EQ(empty.GetSize(), 0);
  // A default memory_in is empty, so any non-zero read fails.
  EXPECT_EQ(ErrorOf([&] { empty.Read(out, 1); }), "memory_in::Read:42");
}

TEST(StreamMemory, WriteAndFillNeverPassTheBlock) {
  unsigned char block[8];
  std::memset(block, 0xEE, sizeof block);
  memory_out s(block, 6);  // the last two bytes are outside the stream
  s.Write("ab", 2);
  s.Fill(0x55, 2);
  // After four bytes only two are left, so a three-byte write is refused whole.
  EXPECT_EQ(ErrorOf([&] { s.Write("xyz", 3); }), "memory_out::Write:54");
  EXPECT_EQ(ErrorOf([&] { s.Fill(0, 3); }), "memory_out::Fill:66");
  EXPECT_EQ(ErrorOf([&] { s.Fill(0, UINT_MAX); }), "memory_out::Fill:66");
  const char source_bytes[] = "0123";
  memory_in source(source_bytes, 4);
  // A fill needing three source bytes with two left is refused before anything is read, so the
  // source stays at 0.
  EXPECT_EQ(ErrorOf([&] { s.Fill(source, 3); }), "memory_out::Fill:77");
  EXPECT_EQ(source.GetPos(), 0);
  s.Fill(source, 2);
  EXPECT_EQ(s.GetRemain(), 0);
  // The two 0xEE bytes beyond the six-byte stream are never touched.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 8), "ab\x55\x55" "01\xEE\xEE");

  // A failing source leaves the position where it was.
  memory_out t(block, 8);
  memory_in short_source(source_bytes, 1);
  EXPECT_EQ(ErrorOf([&] { t.Fill(short_source, 2); }), "memory_in::Read:42");
  EXPECT_EQ(t.GetPos(), 0);
}

TEST(StreamMemory, ViewsRejectABadBlock) {
  EXPECT_THROW(memory_in(nullptr, 4), std::logic_error);
  const char byte = 0;
  EXPECT_THROW(memory_in(&byte, -1), std::logic_error);
}

TEST(StreamMemory, StringsAndSwaps) {
  const unsigned char bytes[] = {3, 'A', 0, 'B'};
  memory_in in(bytes, 4);
  // Length byte 3 followed by "A\0B"; the embedded zero is kept.
  EXPECT_EQ(sdk::stream::ReadString(in), std::string("A\0B", 3));

  std::vector<unsigned char> block(300);
  memory_out out(block.data(), 300);
  sdk::stream::WriteString(out, std::string(300, 'x'));
  // 300 characters are cut to 255, and with the length byte that makes 256 bytes.
  EXPECT_EQ(out.GetPos(), 256);
  EXPECT_EQ(block[0], 255);
  memory_in back(block.data(), 256);
  EXPECT_EQ(sdk::stream::ReadString(back), std::string(255, 'x'));

  unsigned char one = 0xAA;
  memory_out single(&one, 1);
  sdk::stream::WriteString(single, "");
  // An empty string writes only a zero length byte.
  EXPECT_EQ(one, 0);

  const unsigned char cut[] = {5, 'A'};
  memory_in truncated(cut, 2);
  // Length 5 with only one byte present fails in the underlying Read.
  EXPECT_EQ(ErrorOf([&] { sdk::stream::ReadString(truncated); }), "memory_in::Read:42");

  EXPECT_EQ(sdk::stream::Swap32(0x12345678u), 0x78563412u);
  EXPECT_EQ(sdk::stream::Swap16(0x1234), 0x3412);
}

}  // namespace
