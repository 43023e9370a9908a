#pragma once
// The crush effect's frames: the old picture falls down over the new one.
// Byte i of the old picture lands d = floor((rule[i] + 75) * level^2 / 8192)
// rows lower in its column, or leaves the picture; where several land on one
// byte the one of the highest index wins, and where none lands the new
// picture shows.
//
// The rule's values stay the same for a whole transition, so its runs are
// found once (cCrushPlan::Build) and each frame copies runs instead of single
// bytes; at the lower levels, where neighbouring values fall alike, whole
// stretches of runs at once. Every kernel writes the same bytes as
// CrushBytes, the byte-by-byte form.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace crush {

// The kernels move bytes in windows of this many bytes.
constexpr int kWindow = 32;

// The pictures of one frame: `rows` rows of `stride` bytes each.
struct frame_t {
  unsigned char* out = nullptr;         // holds the new picture; receives the frame
  const unsigned char* from = nullptr;  // the old picture
  const unsigned char* rule = nullptr;  // the rule picture
  int stride = 0;                       // bytes per row, >= 0
  int rows = 0;                         // >= 0
};

// How far each rule value falls at one level (0..255); the fall grows with
// the value.
struct falls_t {
  int fall[256];               // rows
  std::ptrdiff_t offset[256];  // bytes: fall * stride
  falls_t(int level, int stride);
};

// The byte-by-byte crush at `level` (0..255) over f.out. The reference of
// the kernels and their fallback.
void CrushBytes(const frame_t& f, int level);

// Which run keys (see cCrushPlan::RunKey) begin a stretch of one fall at a
// level: bit k % 8 of bits[k / 8] for key k. Key 0 always does; key u > 0
// where u's fall differs from u - 1's.
struct steps_t {
  std::uint8_t bits[32];
  explicit steps_t(const falls_t& falls);
  bool operator[](int key) const { return (bits[key / 8] >> (key % 8)) & 1; }
};

// The runs of one rule picture (stretches of a row with one value), read
// once, in two orders:
// - along each row, each run with the key that tells at which levels its
//   fall may differ from the run before's: 0 (always: a row's first run,
//   its end mark, values more than one apart) or, for values u - 1 and u
//   next to each other, u (where u's fall steps);
// - per row sorted by value, so that those that land at a level come first,
//   each at most 32 bytes long ("pieces").
class cCrushPlan {
public:
  // Reads `rule` (rows x stride bytes); allocates. Replaces any earlier
  // plan. False, leaving no plan, for rows narrower than 32 or wider than
  // 16384 bytes, and for rules whose runs are shorter than four bytes on
  // average (noise, which the byte-by-byte form draws as fast).
  bool Build(const unsigned char* rule, int stride, int rows);
  // True when Build last read a rule of this shape.
  bool Fits(int stride, int rows) const { return built_ && stride == stride_ && rows == rows_; }

  // Runs along row y: indexes RowRuns(y) .. RowRuns(y + 1) - 2; index
  // RowRuns(y + 1) - 1 is the row's end mark, at x == stride with key 0.
  std::uint32_t RowRuns(int y) const { return rowRuns_[y]; }
  const std::uint16_t* RunX() const { return runX_.data(); }  // first byte in the row
  const std::uint8_t* RunValue() const { return runValue_.data(); }
  // Keys, followed by 32 bytes of padding (key 0), so that 32 keys can be
  // read from any run on.
  const std::uint8_t* RunKey() const { return runKey_.data(); }
  std::size_t RunCount() const { return runX_.size(); }
  // How many runs begin a stretch of one fall (an upper bound).
  std::size_t CountSteps(const steps_t& steps) const;

  // The pieces of row y: value << 24 | shift << 19 | (length - 1) << 14 | x.
  // A piece is bytes x + shift .. x + shift + length - 1 of the row, all of
  // one value; x + 32 <= stride.
  const std::uint32_t* PiecesBegin(int y) const { return pieces_.data() + rowPieces_[y]; }
  const std::uint32_t* PiecesEnd(int y) const { return pieces_.data() + rowPieces_[y + 1]; }

private:
  bool built_ = false;
  int stride_ = 0;
  int rows_ = 0;
  std::vector<std::uint32_t> rowRuns_;  // rows + 1
  std::vector<std::uint16_t> runX_;
  std::vector<std::uint8_t> runValue_;
  std::vector<std::uint8_t> runKey_;
  std::size_t keyCount_[256] = {};  // runs of each key
  std::vector<std::uint32_t> rowPieces_;  // rows + 1
  std::vector<std::uint32_t> pieces_;
};

// One way to draw a frame; `plan` was built over f.rule with f's shape,
// except for the byte-by-byte kernel, which needs none.
struct kernel_t {
  const char* name;  // "bytes", "avx2", "avx512"
  void (*run)(const cCrushPlan& plan, const frame_t& f, int level);
};

const kernel_t& BytesKernel();
// Call only where the processor has AVX2 (resp. AVX-512 BW and VL).
const kernel_t& Avx2Kernel();
const kernel_t& Avx512Kernel();
// The fastest kernel this processor runs, chosen on first use.
const kernel_t& ActiveKernel();
// Every kernel this processor runs, the byte-by-byte one first.
std::vector<const kernel_t*> UsableKernels();

}  // namespace crush
