/*
 * Tests the layer beneath Calculator. ScanToken returns the length of the token at the start of a
 * text. CreateLiteral returns a heap token holding the number, or null when the text is not a
 * complete literal. CreateToken classifies any token text with an operator flag and a level.
 * Callers own the tokens returned, which the tests hand to unique_ptr.
 */
#include "calc/TokenFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace sdk::calc;

TEST(CalcScanToken, Lengths) {
  struct scan_case_t {
    const char* text;
    int length;
  };
  // "&&", "||" and "=<" scan only their first character, and "((" yields one parenthesis at a
  // time. A name may hold '$' and '.', and "1e3" is one 3-character token. Two non-ASCII bytes
  // form a 2-character token that stops before '='.
  const scan_case_t cases[] = {
      {"", 0},       {"++a", 2},     {"+=1", 2},    {"+a", 1},    {"--", 2},    {"-=", 2},
      {"-1", 1},     {"!=", 2},      {"!a", 1},     {"%=", 2},    {"&&", 1},    {"&=", 2},
      {"*=", 2},     {"/=", 2},      {"<=", 2},     {"==", 2},    {"=<", 1},    {">=", 2},
      {"|=", 2},     {"||", 1},      {"(", 1},      {")", 1},     {"((", 1},    {"abc+1", 3},
      {"$flag)", 5}, {"x.y z", 3},   {"1e3", 3},    {"a\tb", 1},  {"\xB0\xA1=", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanToken(c.text), c.length) << c.text;
}

TEST(CalcCreateLiteral, Bases) {
  struct literal_case_t {
    const char* text;
    bool literal;
    int value;
  };
  // Decimal and hex must fit in an int: 0x7fffffff is 2147483647, while 0x80000000 and 2147483648
  // are refused. Octal stops at the first 8 or 9, so "0789" is 07. The prefix must be a lowercase
  // x, and "-5" is refused because '-' is not part of a literal.
  const literal_case_t cases[] = {
      {"0", true, 0},           {"7", true, 7},
      {"017", true, 15},        {"08", true, 0},
      {"0789", true, 7},        {"0x1F", true, 31},
      {"0xffFF", true, 65535},  {"0x7fffffff", true, 2147483647},
      {"0x80000000", false, 0}, {"2147483647", true, 2147483647},
      {"2147483648", false, 0}, {"017777777777", true, 2147483647},
      {"020000000000", false, 0}, {"99999999999999999999999", false, 0},
      {"0x", false, 0},         {"0X1F", false, 0},
      {"0x1G", false, 0},       {"", false, 0},
      {"12a", false, 0},        {"-5", false, 0},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Token> t(CreateLiteral(c.text));
    ASSERT_EQ(t != nullptr, c.literal) << c.text;
    if (t) {
      EXPECT_EQ(t->Get(), c.value) << c.text;
    }
  }
}

TEST(CalcCreateToken, KindsAndLevels) {
  struct kind_case_t {
    const char* text;
    bool isOperator;
    int level;
  };
  // Operator keywords match only in lowercase, and non-operators, '(' among them, report level 0.
  const kind_case_t cases[] = {
      {"!", true, 1},   {"++", true, 1}, {"inc", true, 1}, {"dec", true, 1}, {"*", true, 2},
      {"mod", true, 2}, {"+", true, 3},  {"-", true, 3},   {"<=", true, 4},  {"==", true, 5},
      {"and", true, 6}, {"&", true, 6},  {"or", true, 7},  {"|=", true, 8},  {"=", true, 8},
      {"MOD", false, 0}, {"Or", false, 0}, {"a", false, 0}, {"(", false, 0},  {"12", false, 0},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Token> t(CreateToken(c.text, nullptr));
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(t->IsOperator(), c.isOperator) << c.text;
    EXPECT_EQ(t->GetLevel(), c.level) << c.text;
  }
  std::unique_ptr<Token> open(CreateToken("(", nullptr)), close(CreateToken(")", nullptr));
  EXPECT_TRUE(open->IsNestBegin());
  EXPECT_TRUE(close->IsNestTerm());
}

TEST(CalcOperators, GuardsOfUnlinkedNodes) {
  // The parser never builds these; the nodes still refuse to evaluate.
  struct guard_case_t {
    const char* text;
    const char* message;
  };
  // Made alone, with no operands linked, these nodes throw std::logic_error from Get, with a
  // message naming the node's class and method.
  const guard_case_t cases[] = {
      {"*", "binary_operator::Get:59"}, {"!", "unary_operator::Get:41"},
      {"-", "common_operator::Get:79"}, {"(", "nest_begin_t::Get:28"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Token> t(CreateToken(c.text, nullptr));
    try {
      t->Get();
      ADD_FAILURE() << c.text;
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
