// Integer expression calculator. The class that owns the variables derives
// from it and supplies GetVariable and SetVariable; Calculate scans, parses
// and evaluates one expression text.
//
// Values are signed 32-bit; + - * and negation wrap around. Errors are
// std::runtime_error with fixed texts (for example "演算子が必要"); the
// variable store's own errors pass through unchanged. A text that fails to
// parse reads and writes no variable; a failure during evaluation undoes
// nothing. A text of more than kMaxTokens tokens is refused before parsing.
#pragma once

namespace sdk::calc {

class Calculator {
public:
  // Upper bound of tokens per expression; keeps parsing and evaluation
  // recursion bounded.
  static constexpr int kMaxTokens = 1024;

  Calculator() = default;
  Calculator(const Calculator&) = default;
  Calculator& operator=(const Calculator&) = default;

  // Evaluates expression over the variables of this object. Tabs and
  // spaces between tokens are skipped.
  int Calculate(const char* expression);

  // name is the token text exactly as written (case and prefix kept).
  virtual int GetVariable(const char* name) = 0;
  virtual void SetVariable(const char* name, int value) = 0;

protected:
  // Not virtual: objects are destroyed through the deriving class.
  ~Calculator() = default;
};

}  // namespace sdk::calc
