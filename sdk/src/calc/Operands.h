// Operand nodes: variables, constants and parentheses.
#pragma once

#include <string>

#include "calc/Token.h"

namespace sdk::calc {

class Calculator;

// A variable; reads and writes go through the calculator that made it.
class label_t : public Token {
public:
  label_t(const char* name, Calculator* calculator) : name(name), calculator(calculator) {}
  int Get() override;
  void Set(int value) override;

private:
  std::string name;  // the token text exactly as written
  Calculator* calculator;
};

// An integer constant (never negative as written).
class literal_t : public Token {
public:
  explicit literal_t(int value) : value(value) {}
  int Get() override { return value; }
  void Set(int value) override;

private:
  int value;
};

// An opening parenthesis; it stands for the parenthesised expression.
class nest_begin_t : public Token {
public:
  int Get() override;
  void Set(int value) override;
  bool IsNestBegin() const override { return true; }
  Token* SetOperand(Token* operand) override {
    inner = operand;
    return this;
  }

private:
  Token* inner = nullptr;
};

// A closing parenthesis; evaluating it means it stood where an operand belongs.
class nest_term_t : public Token {
public:
  int Get() override;
  void Set(int value) override;
  bool IsNestTerm() const override { return true; }
};

}  // namespace sdk::calc
