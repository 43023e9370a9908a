/*
 * Builds the tables and the byte-by-byte frame of the crush effect, and picks its kernel. falls_t
 * turns a level into a fall per rule value, which CrushBytes applies row by row. cCrushPlan::Build
 * reads the rule once into runs, run keys and sorted pieces. steps_t and CountSteps then tell, at
 * a given level, how many runs begin a new fall. The kernel functions offer the byte form plus
 * whichever vector forms the processor reports.
 */
#include "scene/CrushPlan.h"

#include <algorithm>
#include <iterator>

#include "scene/CrushKernel.h"

namespace crush {

falls_t::falls_t(int level, int stride) {
  const int sq = level * level;
  for (int r = 0; r < 256; ++r) {
    // Example: level 128 gives sq 16384, so value 0 falls (75 * 16384) >> 13 = 150 rows and value
    // 255 falls 660; level 0 makes every fall 0.
    fall[r] = ((r + 75) * sq) >> 13;
    // Widened before the multiply so a long fall times a wide stride does not wrap in int.
    offset[r] = static_cast<std::ptrdiff_t>(fall[r]) * stride;
  }
}

void CrushBytes(const frame_t& f, int level) {
  const falls_t falls(level, f.stride);
  ForLandingRows(falls, f.rows, [&](int y, int highest) {
    const std::ptrdiff_t row = std::ptrdiff_t(y) * f.stride;
    CrushRowBytes(f.out + row, f.from + row, f.rule + row, f.stride, falls.offset, highest);
  });
}

bool cCrushPlan::Build(const unsigned char* rule, int stride, int rows) {
  // Cleared first so that a failed Build leaves no plan.
  built_ = false;
  // A stride of at most 16384 keeps every x, and the end mark at x == stride, within runX_'s 16
  // bits; at least kWindow lets every piece's window fit in its row.
  if (stride < kWindow || stride > 16384 || rows <= 0) return false;
  std::size_t runs = 0;
  for (int y = 0; y < rows; ++y) {
    const unsigned char* row = rule + std::size_t(y) * stride;
    runs += 1;
    for (int x = 1; x < stride; ++x) runs += row[x] != row[x - 1];
  }
  // Average run under four bytes: for example, 2 rows of 64 bytes allow at most 32 runs.
  if (runs * 4 > std::size_t(stride) * rows) return false;
  stride_ = stride;
  rows_ = rows;

  // Runs along the rows, each row closed by an end mark.
  rowRuns_.resize(std::size_t(rows) + 1);
  runX_.clear();
  runValue_.clear();
  runX_.reserve(runs + rows);
  runValue_.reserve(runs + rows);
  for (int y = 0; y < rows; ++y) {
    const unsigned char* row = rule + std::size_t(y) * stride;
    rowRuns_[y] = static_cast<std::uint32_t>(runX_.size());
    for (int x = 0; x < stride; ++x) {
      if (x > 0 && row[x] == row[x - 1]) continue;
      runX_.push_back(static_cast<std::uint16_t>(x));
      runValue_.push_back(row[x]);
    }
    runX_.push_back(static_cast<std::uint16_t>(stride));
    runValue_.push_back(0);
  }
  rowRuns_[rows] = static_cast<std::uint32_t>(runX_.size());

  // Keys: 0 where a stretch may always begin, u between values u - 1 and u.
  runKey_.assign(runX_.size() + kWindow, 0);
  std::fill(std::begin(keyCount_), std::end(keyCount_), 0);
  for (int y = 0; y < rows; ++y) {
    const std::uint32_t first = rowRuns_[y], mark = rowRuns_[y + 1] - 1;
    for (std::uint32_t i = first + 1; i < mark; ++i) {
      const int before = runValue_[i - 1], value = runValue_[i];
      // A row's first run and its end mark lie outside this loop and keep key 0.
      if (before - value == 1 || value - before == 1) runKey_[i] = static_cast<std::uint8_t>(std::max(before, value));
    }
    for (std::uint32_t i = first; i <= mark; ++i) ++keyCount_[runKey_[i]];
  }

  // Pieces: the runs cut to 32 bytes, each in a window inside its row.
  rowPieces_.resize(std::size_t(rows) + 1);
  pieces_.clear();
  for (int y = 0; y < rows; ++y) {
    rowPieces_[y] = static_cast<std::uint32_t>(pieces_.size());
    for (std::uint32_t i = rowRuns_[y]; i + 1 < rowRuns_[y + 1]; ++i) {
      for (int a = runX_[i], end = runX_[i + 1]; a < end; a += kWindow) {
        const int length = std::min(kWindow, end - a);
        // Pulls the window left at the row's end: stride 40 and a run over 36..39 give x 8, shift
        // 28, length 4; shift and length - 1 stay below 32, five bits each.
        const int x = std::min(a, stride - kWindow);
        pieces_.push_back(std::uint32_t(runValue_[i]) << 24 | std::uint32_t(a - x) << 19 |
                          std::uint32_t(length - 1) << 14 | std::uint32_t(x));
      }
    }
    // The value sits in the top byte, so this orders the row's pieces by value first.
    std::sort(pieces_.begin() + rowPieces_[y], pieces_.end());
  }
  rowPieces_[rows] = static_cast<std::uint32_t>(pieces_.size());
  built_ = true;
  return true;
}

// bits{1} sets key 0's bit and zeroes all the others.
steps_t::steps_t(const falls_t& falls) : bits{1} {
  for (int u = 1; u < 256; ++u)
    if (falls.fall[u] != falls.fall[u - 1]) bits[u / 8] |= static_cast<std::uint8_t>(1 << (u % 8));
}

std::size_t cCrushPlan::CountSteps(const steps_t& steps) const {
  std::size_t count = 0;
  for (int key = 0; key < 256; ++key)
    if (steps[key]) count += keyCount_[key];
  return count;
}

namespace {

void RunBytes(const cCrushPlan&, const frame_t& f, int level) { CrushBytes(f, level); }

}  // namespace

const kernel_t& BytesKernel() {
  static const kernel_t kernel{"bytes", &RunBytes};
  return kernel;
}

const kernel_t& ActiveKernel() {
  // Initialised once to the last usable kernel, the most capable one pushed.
  static const kernel_t& kernel = *UsableKernels().back();
  return kernel;
}

std::vector<const kernel_t*> UsableKernels() {
  std::vector<const kernel_t*> kernels{&BytesKernel()};
  if (__builtin_cpu_supports("avx2")) kernels.push_back(&Avx2Kernel());
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")) kernels.push_back(&Avx512Kernel());
  return kernels;
}

}  // namespace crush
