/*
 * A variable passes reads and writes to its calculator by its exact text. Every other operand
 * raises "不正な代入" on Set, and a closing parenthesis also raises on Get.
 */
#include "calc/Operands.h"

#include <stdexcept>

#include "calc/Calculator.h"

namespace sdk::calc {

int label_t::Get() { return calculator->GetVariable(name.c_str()); }

void label_t::Set(int value) { calculator->SetVariable(name.c_str(), value); }

void literal_t::Set(int) { throw std::runtime_error("不正な代入"); }

int nest_begin_t::Get() {
  // The parser always calls SetOperand after reading "(", so null here means the node was never
  // parsed.
  if (!inner) throw std::logic_error("nest_begin_t::Get:28");
  return inner->Get();
}

void nest_begin_t::Set(int) { throw std::runtime_error("不正な代入"); }

int nest_term_t::Get() { throw std::runtime_error("不正な演算"); }

void nest_term_t::Set(int) { throw std::runtime_error("不正な代入"); }

}  // namespace sdk::calc
