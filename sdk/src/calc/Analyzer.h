// Parser of the expression calculator: links the queued tokens into a tree.
// Operators of one level associate from the left; an operator whose right
// operand is followed by a tighter operator takes as its right operand
// everything up to the closing parenthesis of its level or the end.
#pragma once

#include <deque>

#include "calc/Token.h"

namespace sdk::calc {

class Analyzer {
public:
  virtual ~Analyzer() = default;

  void Push(Token* token) { queue.push_back(token); }
  // The first token without removing it; null when none is left.
  Token* Peek() const { return queue.empty() ? nullptr : queue.front(); }
  // Removes and returns the first token; null when none is left.
  Token* Pop();

  // Builds the tree from all queued tokens and returns its root.
  Token* Parse();
  Token* ParseOperand();
  Token* ParseRest(Token* left);

private:
  std::deque<Token*> queue;  // non-owning, in text order
  int depth = 0;             // opening parentheses not yet closed
};

}  // namespace sdk::calc
