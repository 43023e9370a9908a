/*
 * Recursive-descent parser over the queued tokens. Parse reads one operand and passes it to
 * ParseRest, which repeatedly takes an infix operator and its right operand and links them into
 * nodes. ParseOperand handles prefix operators and parenthesised subexpressions. depth rises when
 * ParseOperand reads "(" and falls when ParseRest reads ")"; Parse checks it and the emptied queue
 * at the end.
 */
#include "calc/Analyzer.h"

#include <stdexcept>

namespace sdk::calc {

Token* Analyzer::Pop() {
  if (queue.empty()) return nullptr;
  Token* token = queue.front();
  queue.pop_front();
  return token;
}

Token* Analyzer::Parse() {
  depth = 0;
  Token* root = ParseRest(ParseOperand());
  // A ")" at the top level ends the outer ParseRest early, so the tokens after it are still
  // queued.
  if (!queue.empty()) throw std::runtime_error("式終了");
  if (depth != 0) throw std::runtime_error("括弧の対応");
  return root;
}

Token* Analyzer::ParseOperand() {
  Token* token = Pop();
  if (!token) throw std::runtime_error("不正な終端");
  if (token->IsOperator()) {
    Token* operand = ParseOperand();
    return token->SetOperand(operand);
  }
  if (token->IsNestBegin()) {
    ++depth;
    Token* inner = ParseRest(ParseOperand());
    return token->SetOperand(inner);
  }
  return token;
}

Token* Analyzer::ParseRest(Token* left) {
  // Continuing with the operator just built as the new left operand is a loop
  // here rather than a tail call.
  for (;;) {
    Token* token = Pop();
    if (!token) return left;
    if (token->IsNestTerm()) {
      --depth;
      return left;
    }
    if (!token->IsOperator()) throw std::runtime_error("演算子が必要");
    Token* right = ParseOperand();
    Token* next = Peek();
    // Operands and ")" report level 0, so they take this branch too: a ")" closes the level, and
    // an operand makes the nested call raise "演算子が必要". Example: "a+b*c+d" links as a+((b*c)+d).
    if (next && next->GetLevel() < token->GetLevel()) {
      right = ParseRest(right);
      return token->SetOperands(left, right);
    }
    left = token->SetOperands(left, right);
  }
}

}  // namespace sdk::calc
