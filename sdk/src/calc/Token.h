// Node of an expression tree. Values are signed 32-bit integers; any nonzero
// value counts as true. Links between nodes are plain, non-owning pointers:
// the calculator that made the nodes owns them all.
#pragma once

namespace sdk::calc {

class Token {
public:
  virtual ~Token() = default;

  // The node's value; evaluating may run side effects (assignments).
  virtual int Get() = 0;
  // Stores a value through the node (variables only; others raise).
  virtual void Set(int value) = 0;

  virtual bool IsNestBegin() const { return false; }
  virtual bool IsNestTerm() const { return false; }
  virtual bool IsOperator() const { return false; }
  // Binding level: lower binds tighter; operands report 0.
  virtual int GetLevel() const { return 0; }

  // Attach one (prefix) operand or two operands; each returns the node.
  virtual Token* SetOperand(Token* operand) { return this; }
  virtual Token* SetOperands(Token* left, Token* right) { return this; }
};

}  // namespace sdk::calc
