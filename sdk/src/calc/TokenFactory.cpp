/*
 * Turns expression text into nodes. ScanToken measures the next token, and CreateToken then tries
 * the operator table, the literal syntax and the parentheses in that order. Any text that matches
 * none of them becomes a variable, for example "1x", "0x" or "And".
 */
#include "calc/TokenFactory.h"

#include <cstdint>
#include <cstring>

#include "calc/Operands.h"
#include "calc/Operators.h"

namespace sdk::calc {

int ScanToken(const char* p) {
  switch (*p) {
    case '+':
      // Two bytes for "++" and "+="; "+++" scans as "++" then "+".
      return (p[1] == '+' || p[1] == '=') ? 2 : 1;
    case '-':
      return (p[1] == '-' || p[1] == '=') ? 2 : 1;
    case '!': case '%': case '&': case '*': case '/':
    case '<': case '=': case '>': case '|':
      // "=<" scans as "=" followed by "<".
      return p[1] == '=' ? 2 : 1;
    case '(': case ')':
      return 1;
    default:
      // A word runs to the next blank, parenthesis or operator byte. At the terminating null this
      // gives 0, and so it would for a blank, which the caller has already skipped.
      return static_cast<int>(std::strcspn(p, "\t ()!*/%+-&|=<>"));
  }
}

namespace {

template <class T>
Token* Make() { return new T(); }

struct operator_entry_t {
  const char* text;
  Token* (*create)();
};

// Searched in order for an exact match; the words inc, dec, mod, and, or are operators only when
// they make up the whole token.
const operator_entry_t kOperators[] = {
    {"!", Make<operator_NOT>},   {"++", Make<operator_INC>},  {"--", Make<operator_DEC>},
    {"*", Make<operator_MUL>},   {"/", Make<operator_DIV>},   {"%", Make<operator_MOD>},
    {"+", Make<operator_ADD>},   {"-", Make<operator_SUB>},   {"<", Make<operator_LT>},
    {">", Make<operator_GT>},    {"<=", Make<operator_LE>},   {">=", Make<operator_GE>},
    {"!=", Make<operator_NE>},   {"==", Make<operator_EQ>},   {"&", Make<operator_AND>},
    {"|", Make<operator_OR>},    {"=", Make<cAssignSET>},     {"*=", Make<cAssignMUL>},
    {"/=", Make<cAssignDIV>},    {"%=", Make<cAssignMOD>},    {"+=", Make<cAssignADD>},
    {"-=", Make<cAssignSUB>},    {"&=", Make<cAssignAND>},    {"|=", Make<cAssignOR>},
    {"inc", Make<operator_INC>}, {"dec", Make<operator_DEC>}, {"mod", Make<operator_MOD>},
    {"and", Make<operator_AND>}, {"or", Make<operator_OR>},
};

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 exceeds every base used, so it stops the digit loop.
  return 99;
}

bool AllOf(const char* p, const char* set) { return p[std::strspn(p, set)] == '\0'; }

}  // namespace

Token* CreateOperator(const char* text) {
  for (const auto& entry : kOperators)
    if (std::strcmp(text, entry.text) == 0) return entry.create();
  return nullptr;
}

Token* CreateLiteral(const char* text) {
  int base;
  const char* digits = text;
  if (*text && AllOf(text, "0123456789")) {
    // A leading 0 means octal: "017" reads as 15, "0" as 0, and "09" reads only the 0.
    base = text[0] == '0' ? 8 : 10;
  } else if (text[0] == '0' && text[1] == 'x' && AllOf(text + 2, "0123456789abcdefABCDEF")) {
    base = 16;
    digits += 2;
  } else {
    return nullptr;
  }
  // Reading stops at the first byte that is no digit of the base.
  int64_t value = 0;
  int count = 0;
  for (const char* p = digits; *p && DigitValue(*p) < base; ++p, ++count) {
    value = value * base + DigitValue(*p);
    // The test follows each digit and uses 64-bit arithmetic, so the value cannot overflow first.
    // "2147483648" is refused here and ends up as a variable.
    if (value > INT32_MAX) return nullptr;
  }
  // Only "0x" with nothing after it reaches here with no digit, because the decimal branch starts
  // with a valid digit.
  if (count == 0) return nullptr;
  return new literal_t(static_cast<int>(value));
}

Token* CreateNest(const char* text) {
  if (std::strcmp(text, "(") == 0) return new nest_begin_t();
  if (std::strcmp(text, ")") == 0) return new nest_term_t();
  return nullptr;
}

// The calculator is not owned by the node and must outlive it.
Token* CreateLabel(const char* text, Calculator* calculator) { return new label_t(text, calculator); }

Token* CreateToken(const char* text, Calculator* calculator) {
  if (Token* t = CreateOperator(text)) return t;
  if (Token* t = CreateLiteral(text)) return t;
  if (Token* t = CreateNest(text)) return t;
  return CreateLabel(text, calculator);
}

}  // namespace sdk::calc
