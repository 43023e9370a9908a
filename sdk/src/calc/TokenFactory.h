// Scanner and token factories of the expression calculator. Each factory
// returns a new node that the caller owns, or null when the text is not of
// its kind.
#pragma once

#include "calc/Token.h"

namespace sdk::calc {

class Calculator;

// Length in bytes of the token that begins at p; 0 at the end of the text.
// The caller skips blanks first. Works on single bytes.
int ScanToken(const char* p);

// An operator node for a text of the operator table (case-sensitive).
Token* CreateOperator(const char* text);
// A constant: all decimal digits (base 8 with a leading 0, reading up to the
// first 8 or 9) or "0x" with hex digits; null when no digit was read or the
// value exceeds 2147483647.
Token* CreateLiteral(const char* text);
// "(" or ")".
Token* CreateNest(const char* text);
// Always a variable node holding a copy of the text.
Token* CreateLabel(const char* text, Calculator* calculator);
// Operator, constant, parenthesis or variable, tried in this order.
Token* CreateToken(const char* text, Calculator* calculator);

}  // namespace sdk::calc
