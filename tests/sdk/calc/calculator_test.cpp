/*
 * Tests sdk::calc::Calculator through Vars, a subclass whose GetVariable and SetVariable overrides
 * keep variables in a map and log every access. Calculate takes the text, evaluates it through
 * those two overrides, and returns an int or throws an exception whose what() carries the message.
 * The cases cover literal forms, operators, wrapping arithmetic and error messages. They also
 * cover what a failure leaves stored, the order in which operands are read, comparisons at the int
 * extremes, the length bound, and re-entry from inside a variable read.
 */
#include "calc/Calculator.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Variables in a map; reads and writes are recorded in order. An unknown
// name fails with "undefined <name>".
class Vars : public sdk::calc::Calculator {
public:
  // Every test builds a fresh Vars, so each case starts from these values. "$f" shows that a name
  // may begin with '$'.
  std::map<std::string, int> values{{"a", 5}, {"b", 3}, {"c", 0}, {"x", 10},
                                    {"y", 0}, {"z", 0}, {"$f", 1}};
  // Holds "get <name>" and "set <name>" in call order. The order tests compare it, and the
  // syntax-error test expects it to stay empty.
  std::vector<std::string> trace;

  int GetVariable(const char* name) override {
    // The entry is recorded before the lookup, so a read that then fails still shows in the trace.
    trace.push_back(std::string("get ") + name);
    auto it = values.find(name);
    if (it == values.end()) throw std::runtime_error(std::string("undefined ") + name);
    return it->second;
  }
  void SetVariable(const char* name, int value) override {
    trace.push_back(std::string("set ") + name);
    // Only names already in the map can be assigned. The check comes before the write, so a
    // refused store changes nothing.
    if (!values.count(name)) throw std::runtime_error(std::string("undefined ") + name);
    values[name] = value;
  }
};

// Returns what() of any std::exception, or "<no error>" when Calculate succeeds. A case that
// expects an error but gets a value then fails with a readable mismatch.
std::string ErrorOf(Vars& v, const std::string& expr) {
  try {
    v.Calculate(expr.c_str());
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<no error>";
}

struct value_case_t {
  const char* expr;
  int value;
  // When var is set, values[var] must equal after once the expression is done.
  const char* var = nullptr;  // a variable to check afterwards
  int after = 0;
};

// Worked examples: "0789" gives 7 because the octal digits stop at 8, and "65536 * 65536" is 2^32,
// which wraps to 0. "++a * a" gives 30 while "a * ++a" gives 36, because * reads its right operand
// first: 5 then 6, against 6 then 6. "a - ++a" reads left first and gives 5 - 6 = -1.
TEST(Calculator, Values) {
  const value_case_t cases[] = {
      // constants
      {"0x1F", 31}, {"017", 15}, {"08", 0}, {"0789", 7}, {"0", 0},
      {"2147483647", 2147483647}, {"  \t7\t ", 7},
      // precedence and association
      {"10 - 2 * 3 - 4", 8}, {"(10 - 2 * 3) - 4", 0}, {"10 - 2 - 3", 5},
      {"2 * 3 + 4", 10}, {"1 + 2 * 3", 7}, {"10 / 3 * 3", 9}, {"1 < 2 < 3", 1},
      {"a < b + 1 == 0", 0}, {"a == 0 & b == 3", 0}, {"a == 5 & b == 3", 1},
      {"a == 0 & b == 3 | c == 0", 0}, {"(a == 0 & b == 3) | c == 0", 1},
      {"-a * b", -15}, {"a * -b", -15}, {"!(a == 5)", 0}, {"a * (b + 1) - 2", 18},
      {"(a + b) * 2", 16}, {"-(a + b)", -8}, {"- -a", 5}, {"+a", 5}, {"$f + 1", 2},
      {"a mod 3", 2}, {"a%3", 2},
      // logical operators give 0 or 1
      {"!c", 1}, {"!a", 0}, {"7 & 2", 1}, {"a and c", 0}, {"c | a", 1}, {"a or c", 1},
      {"c or c", 0},
      // division truncates toward zero, the remainder takes the dividend's sign
      {"-7 / 2", -3}, {"-7 % 3", -1}, {"7 % -3", 1},
      // wrapping arithmetic
      {"2147483647 + 1", INT_MIN}, {"-2147483647 - 2", INT_MAX}, {"65536 * 65536", 0},
      {"2147483647 * 2", -2},
      // increments and assignments
      {"--a", 4, "a", 4}, {"dec a", 4, "a", 4}, {"++a", 6, "a", 6}, {"inc a", 6, "a", 6},
      {"++a * a", 30, "a", 6}, {"a * ++a", 36, "a", 6}, {"a - ++a", -1, "a", 6},
      {"a = 7", 7, "a", 7}, {"a += 2", 7, "a", 7}, {"a -= 2", 3, "a", 3}, {"a *= 2", 10, "a", 10},
      {"a /= 2", 2, "a", 2}, {"a %= 2", 1, "a", 1}, {"a &= 0", 0, "a", 0}, {"c |= 0", 0, "c", 0},
      {"c |= 4", 1, "c", 1}, {"x = a * b + 1", 16, "x", 16}, {"x -= 2 * 3", 4, "x", 4},
      {"x = (y = 2) + 1", 3, "y", 2}, {"x = (y = 2) + 1", 3, "x", 3},
  };
  for (const auto& c : cases) {
    Vars v;
    EXPECT_EQ(v.Calculate(c.expr), c.value) << c.expr;
    if (c.var) {
      EXPECT_EQ(v.values[c.var], c.after) << c.expr;
    }
  }
}

TEST(Calculator, Errors) {
  struct error_case_t {
    const char* expr;
    const char* message;
  };
  const error_case_t cases[] = {
      // texts that are no constant name variables
      {"0X1F", "undefined 0X1F"}, {"0x", "undefined 0x"},
      {"2147483648", "undefined 2147483648"}, {"amod3", "undefined amod3"},
      {"1e3", "undefined 1e3"}, {"AND", "undefined AND"},
      // assignment targets
      {"--5", "不正な代入"}, {"5 = 3", "不正な代入"}, {"(a) = 3", "不正な代入"},
      {"a + b = 3", "不正な代入"}, {"a = b = 1", "不正な代入"}, {"++(a)", "不正な代入"},
      // syntax
      {"* 3", "不正な構文（２項演算子）"}, {"a && b", "不正な構文（２項演算子）"},
      {"a ++ b", "不正な構文（単項演算子）"}, {"a ! b", "不正な構文（単項演算子）"},
      {"", "不正な終端"}, {" \t ", "不正な終端"}, {"a +", "不正な終端"}, {"(", "不正な終端"},
      {"a b", "演算子が必要"}, {"a (b)", "演算子が必要"},
      {"(a", "括弧の対応"}, {"a)", "括弧の対応"}, {"()", "括弧の対応"}, {"(a))", "括弧の対応"},
      {"a) + b", "式終了"}, {"a + )", "不正な演算"},
      // division faults are errors, not signals
      {"a / 0", "ゼロ除算"}, {"a % c", "ゼロ除算"}, {"a /= 0", "ゼロ除算"}, {"a mod 0", "ゼロ除算"},
      {"(-2147483647 - 1) / -1", "オーバーフロー"}, {"(-2147483647 - 1) % -1", "オーバーフロー"},
  };
  for (const auto& c : cases) {
    Vars v;
    // Each expected error, including division faults found only while evaluating, must leave every
    // variable as it was.
    const auto before = v.values;
    EXPECT_EQ(ErrorOf(v, c.expr), c.message) << c.expr;
    EXPECT_EQ(v.values, before) << c.expr;
  }
}

// An error found in the text stops everything before the first read or store, even when a complete
// assignment comes first.
TEST(Calculator, SyntaxErrorReadsAndStoresNothing) {
  for (const char* expr : {"x = 1 +", "x = 1 2", "y = 2 (", "x = (y = 2) + 1)"}) {
    Vars v;
    EXPECT_THROW(v.Calculate(expr), std::runtime_error) << expr;
    EXPECT_TRUE(v.trace.empty()) << expr;
  }
}

// A failure during evaluation undoes nothing. y keeps the 2 stored before w failed, and z is never
// assigned.
TEST(Calculator, EvaluationFailureKeepsEarlierStores) {
  Vars v;
  EXPECT_EQ(ErrorOf(v, "z = (y = 2) + w"), "undefined w");
  EXPECT_EQ(v.values["y"], 2);
  EXPECT_EQ(v.values["z"], 0);
}

// Besides + and -, the two-operand operators evaluate the right side first. & and | always
// evaluate both sides, and a plain assignment never reads its target.
TEST(Calculator, OperandOrderAndNoShortCircuit) {
  struct order_case_t {
    const char* expr;
    std::vector<std::string> trace;
  };
  const order_case_t cases[] = {
      {"a * b", {"get b", "get a"}},        // two-operand operators read right first
      {"a + b", {"get a", "get b"}},        // except + and -
      {"a - b", {"get a", "get b"}},
      {"c & a", {"get a", "get c"}},        // no short circuit
      {"a | c", {"get c", "get a"}},
      {"c and a", {"get a", "get c"}},
      {"a += b", {"get b", "get a", "set a"}},
      {"a = b", {"get b", "set a"}},        // the target is never read
  };
  for (const auto& c : cases) {
    Vars v;
    v.Calculate(c.expr);
    EXPECT_EQ(v.trace, c.trace) << c.expr;
  }
}

// Every comparison below, at and above equality, with negatives and the
// extremes (where a difference would overflow). Results of <, <=, ==, !=,
// >=, > in turn.
TEST(Calculator, ComparisonsAtAndBesideEquality) {
  struct compare_case_t {
    int p, q;
    const char* results;
  };
  // Each digit is one result. For 2 against 3: < 1, <= 1, == 0, != 1, >= 0, > 0. INT_MIN against
  // INT_MAX catches a comparison that subtracts, since that difference overflows.
  const compare_case_t cases[] = {
      {2, 3, "110100"},   {3, 3, "011010"},   {4, 3, "000111"},
      {-4, -3, "110100"}, {-3, -3, "011010"}, {-2, -3, "000111"},
      {-1, 1, "110100"},  {0, 0, "011010"},   {1, -1, "000111"},
      {INT_MIN, INT_MAX, "110100"}, {INT_MIN, INT_MIN, "011010"}, {INT_MAX, INT_MIN, "000111"},
  };
  for (const auto& c : cases) {
    Vars v;
    v.values["p"] = c.p;
    v.values["q"] = c.q;
    std::string results;
    for (const char* op : {"<", "<=", "==", "!=", ">=", ">"})
      results += std::to_string(v.Calculate((std::string("p ") + op + " q").c_str()));
    EXPECT_EQ(results, c.results) << c.p << " against " << c.q;
  }
}

// Negation stores nothing, so n is still INT_MIN when "dec n" wraps it to INT_MAX. "n * -1" then
// gives -INT_MAX.
TEST(Calculator, WrapsIncrementsAndNegation) {
  Vars v;
  v.values["m"] = INT_MAX;
  v.values["n"] = INT_MIN;
  EXPECT_EQ(v.Calculate("++m"), INT_MIN);
  EXPECT_EQ(v.Calculate("-n"), INT_MIN);
  EXPECT_EQ(v.Calculate("dec n"), INT_MAX);
  EXPECT_EQ(v.Calculate("n * -1"), -INT_MAX);
}

// The accepted texts are 801 and 1001 characters long. The refused ones are 100001 characters, and
// "a" plus 600 " = a", which is 2401 characters.
TEST(Calculator, LengthIsBounded) {
  Vars v;
  // Deep nesting within the bound evaluates.
  std::string nested = std::string(400, '(') + "a" + std::string(400, ')');
  EXPECT_EQ(v.Calculate(nested.c_str()), 5);
  std::string prefixes = std::string(1000, '!') + "a";
  // An even count of '!' applied to a = 5 comes out as 1.
  EXPECT_EQ(v.Calculate(prefixes.c_str()), 1);  // "!" gives 0 or 1
  // Beyond it the text is refused before anything is evaluated.
  std::string deep = std::string(100000, '(') + "a";
  EXPECT_EQ(ErrorOf(v, deep), "式が長すぎます");
  std::string chain = "a";
  for (int i = 0; i < 600; ++i) chain += " = a";
  // Clearing the trace ensures that emptiness afterwards means the long chain was refused before
  // any variable was read.
  v.trace.clear();
  EXPECT_EQ(ErrorOf(v, chain), "式が長すぎます");
  EXPECT_TRUE(v.trace.empty());
}

// A variable whose value is itself computed by the same calculator.
class Nested : public Vars {
public:
  // Calls Calculate on the same object while an outer Calculate is still running, so evaluation
  // must allow re-entry.
  int GetVariable(const char* name) override {
    if (std::string(name) == "twice") return Calculate("a * 2");
    return Vars::GetVariable(name);
  }
};

TEST(Calculator, ReentrantFromVariableStore) {
  Nested v;
  // twice is a * 2 = 10, plus 1 gives 11.
  EXPECT_EQ(v.Calculate("twice + 1"), 11);
}

}  // namespace
