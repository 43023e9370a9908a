#pragma once
// The crush kernels, written once over a lane type and built by each
// instruction-set unit (CrushAvx2.cpp, CrushAvx512.cpp). Everything here has
// internal linkage, so a unit built with -mavx512bw never lends its copy to
// another.
//
// A lane type moves bytes within a 32-byte window (kWindow):
//   void Move(unsigned char* to, const unsigned char* from)
//       all 32 bytes
//   void MovePart(unsigned char* to, const unsigned char* from, unsigned shift, unsigned length)
//       bytes shift .. shift + length - 1 only (shift + length <= 32)
// and finds steps: FindSteps(const steps_t&) makes a callable that takes 32
// run keys and returns bit k set where key k is in the steps.
//
// Bytes of one old row land in distinct places (other rows, or other
// columns), so a row's runs may be moved in any order; rows go from the top
// down, so that of several bytes landing on one the lowest-placed source (the
// highest index) is written last.

#include <algorithm>
#include <cstdint>

#include "scene/CrushPlan.h"

namespace crush {
namespace {

// Bytes 0..count-1 of a row, one by one: those whose rule value is at most
// `highest` land offset[rule] bytes further on.
inline void CrushRowBytes(unsigned char* out, const unsigned char* from, const unsigned char* rules, int count,
                          const std::ptrdiff_t* offset, int highest) {
  for (int x = 0; x < count; ++x) {
    const unsigned r = rules[x];
    if (static_cast<int>(r) <= highest) out[x + offset[r]] = from[x];
  }
}

// Calls row(y, highest) for each row from the top while some of its bytes
// land; `highest` is the greatest rule value that lands from row y.
template <class Row>
void ForLandingRows(const falls_t& falls, int rows, Row row) {
  int highest = 255;
  for (int y = 0; y < rows; ++y) {
    const int room = rows - 1 - y;  // rows below this one
    while (highest >= 0 && falls.fall[highest] > room) --highest;
    if (highest < 0) return;  // this row and every later one fall out
    row(y, highest);
  }
}

// Bytes start..end-1 of a row (of `stride` bytes, at least 32) to the same
// place in another.
template <class Lanes>
void MoveStretch(unsigned char* to, const unsigned char* from, int start, int end, int stride) {
  if (end - start <= kWindow) {
    const int x = std::min(start, stride - kWindow);
    Lanes::MovePart(to + x, from + x, unsigned(start - x), unsigned(end - start));
    return;
  }
  for (; start < end - kWindow; start += kWindow) Lanes::Move(to + start, from + start);
  Lanes::Move(to + end - kWindow, from + end - kWindow);
}

// Few steps: the row goes by stretches of one fall, found 32 runs at a time
// by find(keys) (bit k: run k begins a stretch).
template <class Lanes, class Find>
void RowByStretches(const cCrushPlan& plan, int y, int highest, const falls_t& falls, const Find& find,
                    const frame_t& f) {
  // Locals, so that the stores are not taken to change them.
  unsigned char* const out = f.out + std::ptrdiff_t(y) * f.stride;
  const unsigned char* const from = f.from + std::ptrdiff_t(y) * f.stride;
  const int stride = f.stride;
  const std::uint16_t* const xs = plan.RunX();
  const std::uint8_t* const values = plan.RunValue();
  const std::uint8_t* const keys = plan.RunKey();
  const std::uint32_t mark = plan.RowRuns(y + 1) - 1;
  std::uint32_t i = plan.RowRuns(y);
  for (std::uint32_t base = i + 1;; base += kWindow) {
    for (std::uint32_t bits = find(keys + base); bits; bits &= bits - 1) {
      const std::uint32_t next = base + std::uint32_t(__builtin_ctz(bits));
      const int value = values[i];
      if (value <= highest) MoveStretch<Lanes>(out + falls.offset[value], from, xs[i], xs[next], stride);
      if (next == mark) return;
      i = next;
    }
  }
}

// Many steps: piece by piece, those that land first.
template <class Lanes>
void RowByPieces(const cCrushPlan& plan, int y, int highest, const falls_t& falls, const frame_t& f) {
  unsigned char* const out = f.out + std::ptrdiff_t(y) * f.stride;
  const unsigned char* const from = f.from + std::ptrdiff_t(y) * f.stride;
  const std::uint32_t* const begin = plan.PiecesBegin(y);
  const std::uint32_t* const end =
      std::upper_bound(begin, plan.PiecesEnd(y), static_cast<std::uint32_t>(highest) << 24 | 0xFFFFFFu);
  for (const std::uint32_t* p = begin; p != end; ++p) {
    const std::uint32_t x = *p & 0x3FFFu;
    const unsigned length = ((*p >> 14) & 31u) + 1;
    const unsigned shift = (*p >> 19) & 31u;
    Lanes::MovePart(out + x + falls.offset[*p >> 24], from + x, shift, length);
  }
}

template <class Lanes>
void CrushRuns(const cCrushPlan& plan, const frame_t& f, int level) {
  const falls_t falls(level, f.stride);
  const steps_t steps(falls);
  // A stretch costs about as much as two pieces, and there are at least as
  // many pieces as runs.
  if (plan.CountSteps(steps) * 9 <= plan.RunCount() * 5) {
    const typename Lanes::FindSteps find(steps);
    ForLandingRows(falls, f.rows, [&](int y, int highest) { RowByStretches<Lanes>(plan, y, highest, falls, find, f); });
  } else {
    ForLandingRows(falls, f.rows, [&](int y, int highest) { RowByPieces<Lanes>(plan, y, highest, falls, f); });
  }
}

}  // namespace
}  // namespace crush
