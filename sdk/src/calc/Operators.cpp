/*
 * Each Get checks that the parser linked its operands, then calls Operate, or OperatePrefix for a
 * prefix "+" or "-". Operate reads operands through Get and writes through Set. Attaching the
 * wrong number of operands raises a syntax error, for example "++" used between two operands.
 */
#include "calc/Operators.h"

#include <stdexcept>

namespace sdk::calc {

void operator_base::Set(int) { throw std::runtime_error("不正な代入"); }

int binary_operator::Get() {
  if (!left || !right) throw std::logic_error("binary_operator::Get:59");
  return Operate(left, right);
}

Token* binary_operator::SetOperand(Token*) { throw std::runtime_error("不正な構文（２項演算子）"); }

int unary_operator::Get() {
  if (!operand) throw std::logic_error("unary_operator::Get:41");
  return Operate(operand);
}

Token* unary_operator::SetOperands(Token*, Token*) { throw std::runtime_error("不正な構文（単項演算子）"); }

int common_operator::Get() {
  if (!right) throw std::logic_error("common_operator::Get:79");
  // Only SetOperands sets left, so a null left means the operator was used as a prefix.
  return left ? Operate(left, right) : OperatePrefix(right);
}

// The left side is only written; a left that is not a variable raises "不正な代入" after the right side
// has run.
int cAssignSET::Operate(Token* left, Token* right) {
  int r = right->Get();
  left->Set(r);
  return r;
}

int operator_INC::Operate(Token* operand) {
  // Stores and returns the new value; 2147483647 becomes -2147483648.
  int result = arith::plus()(operand->Get(), 1);
  operand->Set(result);
  return result;
}

int operator_DEC::Operate(Token* operand) {
  int result = arith::minus()(operand->Get(), 1);
  operand->Set(result);
  return result;
}

int operator_ADD::OperatePrefix(Token* operand) { return operand->Get(); }

// Reads left before right, the opposite order from binary_operator_t. With x = 1, "x + (x = 5)"
// gives 6 here.
int operator_ADD::Operate(Token* left, Token* right) {
  int l = left->Get();
  int r = right->Get();
  return arith::plus()(l, r);
}

int operator_SUB::OperatePrefix(Token* operand) { return arith::Negate(operand->Get()); }

int operator_SUB::Operate(Token* left, Token* right) {
  int l = left->Get();
  int r = right->Get();
  return arith::minus()(l, r);
}

}  // namespace sdk::calc
