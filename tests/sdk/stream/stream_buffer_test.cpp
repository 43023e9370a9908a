/*
 * Tests sdk::stream::buffer_io, a growable byte vector with a position. Writes extend or overwrite
 * the bytes. Reads and moves beyond the end throw runtime_error naming the check. Writes that
 * would pass the signed 32-bit range throw length_error. A refused call leaves position and size
 * unchanged.
 */
#include "stream/StreamBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using sdk::stream::buffer_io;
using bytes_t = std::vector<unsigned char>;

TEST(StreamBuffer, WritesGrowAndOverwrite) {
  buffer_io b;
  b.Write("abcd", 4);
  EXPECT_EQ(b.GetSize(), 4);
  EXPECT_EQ(b.GetPos(), 4);
  b.SetPos(2);
  b.Write("WXYZ", 4);
  // Writing four bytes at position 2 overwrites c and d and grows the buffer from 4 to 6.
  EXPECT_EQ(b.bytes, (bytes_t{'a', 'b', 'W', 'X', 'Y', 'Z'}));
  b.SetPos(1);
  b.Write("q", 1);
  // A write that stays inside the bytes overwrites without growing.
  EXPECT_EQ(b.GetSize(), 6);
  EXPECT_EQ(b.GetRemain(), 4);
  b.SetPos(0);
  char all[6];
  b.Read(all, 6);
  EXPECT_EQ(std::string(all, 6), "aqWXYZ");
}

TEST(StreamBuffer, Bounds) {
  const struct {
    int start;
    void (*op)(buffer_io&);
    std::string error;
  } cases[] = {
      {0, [](buffer_io& b) { b.SetPos(10); }, "buffer_io::SetPos:36"},
      {0, [](buffer_io& b) { b.SetPos(-1); }, "buffer_io::SetPos:36"},
      {0, [](buffer_io& b) { b.Seek(-1); }, "buffer_io::Seek:24"},
      {3, [](buffer_io& b) { b.Seek(4); }, "buffer_io::Seek:24"},
      {3, [](buffer_io& b) { b.Seek(INT_MAX); }, "buffer_io::Seek:24"},
      {3, [](buffer_io& b) { char c[8]; b.Read(c, 4); }, "buffer_io::Read:47"},
      {3, [](buffer_io& b) { char c; b.Read(&c, UINT_MAX); }, "buffer_io::Read:47"},
      {3, [](buffer_io& b) { char c; b.Read(&c, 0xFFFFFFFEu); }, "buffer_io::Read:47"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    buffer_io b;
    b.Write("abcdef", 6);
    b.SetPos(cases[i].start);
    try {
      cases[i].op(b);
      ADD_FAILURE() << "case " << i << ": no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), cases[i].error) << "case " << i;
    }
    EXPECT_EQ(b.GetPos(), cases[i].start) << "case " << i;
    EXPECT_EQ(b.GetSize(), 6) << "case " << i;
  }
}

TEST(StreamBuffer, WritePastTheSignedRangeIsRefused) {
  buffer_io b;
  b.Write("ab", 2);
  EXPECT_THROW(b.Write("x", UINT_MAX), std::length_error);
  // At position 2, 0x7FFFFFFE bytes would end at 0x80000000, one past INT_MAX.
  EXPECT_THROW(b.Write("x", 0x7FFFFFFEu), std::length_error);
  EXPECT_EQ(b.GetSize(), 2);
  EXPECT_EQ(b.GetPos(), 2);
}

TEST(StreamBuffer, OwnerMayShrinkTheBytes) {
  buffer_io b;
  b.Write("abcdef", 6);
  b.bytes.resize(2);  // position 6 now lies past the end
  char c;
  // Even a zero-byte read fails while the position lies past the end.
  EXPECT_THROW(b.Read(&c, 0), std::runtime_error);
  b.Write("z", 1);  // fills the gap with zeros
  EXPECT_EQ(b.bytes, (bytes_t{'a', 'b', 0, 0, 0, 0, 'z'}));
}

}  // namespace
