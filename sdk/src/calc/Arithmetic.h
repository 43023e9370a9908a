// Integer arithmetic of the expression language. Addition, subtraction,
// multiplication and negation wrap around in 32-bit two's complement;
// division truncates toward zero and the remainder takes the dividend's
// sign. Division or remainder by zero, and -2147483648 divided by (or
// modulo) -1, raise std::runtime_error instead of trapping.
#pragma once

#include <climits>
#include <cstdint>
#include <stdexcept>

namespace sdk::calc::arith {

inline int Wrap(uint32_t v) { return static_cast<int>(v); }

struct plus {
  int operator()(int l, int r) const { return Wrap(uint32_t(l) + uint32_t(r)); }
};
struct minus {
  int operator()(int l, int r) const { return Wrap(uint32_t(l) - uint32_t(r)); }
};
struct multiplies {
  int operator()(int l, int r) const { return Wrap(uint32_t(l) * uint32_t(r)); }
};

inline void CheckDivision(int l, int r) {
  if (r == 0) throw std::runtime_error("ゼロ除算");
  if (l == INT_MIN && r == -1) throw std::runtime_error("オーバーフロー");
}

struct divides {
  int operator()(int l, int r) const {
    CheckDivision(l, r);
    return l / r;
  }
};
struct modulus {
  int operator()(int l, int r) const {
    CheckDivision(l, r);
    return l % r;
  }
};

inline int Negate(int v) { return Wrap(0u - uint32_t(v)); }

}  // namespace sdk::calc::arith
