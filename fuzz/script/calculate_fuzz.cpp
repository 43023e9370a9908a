// Evaluates the input as an expression over a few variables. Bad input may
// only raise std::runtime_error, never crash or signal; any other exception
// escapes and fails the run.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "calc/Calculator.h"

namespace {

class Vars : public sdk::calc::Calculator {
public:
  std::map<std::string, int> values{{"a", 5}, {"b", -3}, {"c", 0}, {"m", INT32_MIN}, {"$f", 1}};
  int GetVariable(const char* name) override {
    auto it = values.find(name);
    if (it == values.end()) throw std::runtime_error("undefined");
    return it->second;
  }
  void SetVariable(const char* name, int value) override {
    if (values.size() > 64 && !values.count(name)) throw std::runtime_error("full");
    values[name] = value;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Vars vars;
  try {
    vars.Calculate(text.c_str());
  } catch (const std::runtime_error&) {
  }
  return 0;
}
