// Operator nodes of the expression tree. Levels: a lower level binds
// tighter; 1 is the prefix operators, 8 the assignments.
#pragma once

#include <functional>

#include "calc/Arithmetic.h"
#include "calc/Token.h"

namespace sdk::calc {

// IsOperator makes the parser treat the node as a prefix in operand position and as infix after an
// operand.
class operator_base : public Token {
public:
  void Set(int value) override;
  bool IsOperator() const override { return true; }
};

// Two operands.
class binary_operator : public operator_base {
public:
  int Get() override;
  Token* SetOperand(Token* operand) override;
  Token* SetOperands(Token* left, Token* right) override {
    this->left = left;
    this->right = right;
    return this;
  }
  // Called by Get only after both operands are linked.
  virtual int Operate(Token* left, Token* right) = 0;

private:
  // Set only by SetOperands; SetOperand raises for this class.
  Token* left = nullptr;
  Token* right = nullptr;
};

// One prefix operand.
class unary_operator : public operator_base {
public:
  int Get() override;
  Token* SetOperand(Token* operand) override {
    this->operand = operand;
    return this;
  }
  Token* SetOperands(Token* left, Token* right) override;
  virtual int Operate(Token* operand) = 0;

private:
  // Set only by SetOperand; SetOperands raises for this class.
  Token* operand = nullptr;
};

// Prefix, or between two operands ("+" and "-").
class common_operator : public operator_base {
public:
  int Get() override;
  Token* SetOperand(Token* operand) override {
    right = operand;
    return this;
  }
  Token* SetOperands(Token* left, Token* right) override {
    this->left = left;
    this->right = right;
    return this;
  }
  virtual int OperatePrefix(Token* operand) = 0;
  virtual int Operate(Token* left, Token* right) = 0;

private:
  // left stays null for prefix use, and Get chooses OperatePrefix on that.
  Token* left = nullptr;
  Token* right = nullptr;
};

// Reads the right operand first, then the left one.
template <int Level, class Function>
class binary_operator_t : public binary_operator {
public:
  int GetLevel() const override { return Level; }
  // Both sides are always evaluated, right first, so "and" and "or" never skip an operand. With x
  // = 1, "x < (x = 3)" compares 3 with 3 and gives 0.
  int Operate(Token* left, Token* right) override {
    int r = right->Get();
    int l = left->Get();
    // The comparison and logical functors return bool, which converts to 0 or 1.
    return Function()(l, r);
  }
};

// Compound assignment: reads right, then left, stores the result into left.
template <int Level, class Function>
class binary_assign_t : public binary_operator {
public:
  int GetLevel() const override { return Level; }
  // For "x -= 2" with x = 7, this reads 2, then 7, and stores and returns 5. The Set comes last,
  // so a left side that is not a variable raises only after both reads.
  int Operate(Token* left, Token* right) override {
    int r = right->Get();
    int l = left->Get();
    int result = Function()(l, r);
    left->Set(result);
    return result;
  }
};

// Function gets the operand's value; with std::logical_not, 0 gives 1 and any nonzero value gives
// 0.
template <int Level, class Function>
class unary_operator_t : public unary_operator {
public:
  int GetLevel() const override { return Level; }
  int Operate(Token* operand) override { return Function()(operand->Get()); }
};

// "=": stores the right value; the left side is never read.
class cAssignSET : public binary_operator {
public:
  // Level 8 is the loosest, so "a = b + c" stores b + c.
  int GetLevel() const override { return 8; }
  int Operate(Token* left, Token* right) override;
};

class operator_INC : public unary_operator {
public:
  int GetLevel() const override { return 1; }
  int Operate(Token* operand) override;
};

class operator_DEC : public unary_operator {
public:
  int GetLevel() const override { return 1; }
  int Operate(Token* operand) override;
};

class operator_ADD : public common_operator {
public:
  // "+" and "-" share level 3, so they link from the left: "a-b+c" is (a-b)+c.
  int GetLevel() const override { return 3; }
  int OperatePrefix(Token* operand) override;
  int Operate(Token* left, Token* right) override;
};

class operator_SUB : public common_operator {
public:
  int GetLevel() const override { return 3; }
  int OperatePrefix(Token* operand) override;
  int Operate(Token* left, Token* right) override;
};

using operator_NOT = unary_operator_t<1, std::logical_not<int>>;
using operator_MUL = binary_operator_t<2, arith::multiplies>;
using operator_DIV = binary_operator_t<2, arith::divides>;
using operator_MOD = binary_operator_t<2, arith::modulus>;
using operator_LT = binary_operator_t<4, std::less<int>>;
using operator_GT = binary_operator_t<4, std::greater<int>>;
using operator_LE = binary_operator_t<4, std::less_equal<int>>;
using operator_GE = binary_operator_t<4, std::greater_equal<int>>;
using operator_NE = binary_operator_t<5, std::not_equal_to<int>>;
using operator_EQ = binary_operator_t<5, std::equal_to<int>>;
using operator_AND = binary_operator_t<6, std::logical_and<int>>;
using operator_OR = binary_operator_t<7, std::logical_or<int>>;
using cAssignMUL = binary_assign_t<8, arith::multiplies>;
using cAssignDIV = binary_assign_t<8, arith::divides>;
using cAssignMOD = binary_assign_t<8, arith::modulus>;
using cAssignADD = binary_assign_t<8, arith::plus>;
using cAssignSUB = binary_assign_t<8, arith::minus>;
using cAssignAND = binary_assign_t<8, std::logical_and<int>>;
using cAssignOR = binary_assign_t<8, std::logical_or<int>>;

}  // namespace sdk::calc
