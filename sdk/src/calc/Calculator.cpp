/*
 * Runs one expression through the whole pipeline. It scans the tokens between blanks and makes a
 * node for each, held in the local vector. Each node is queued in an Analyzer, and Calculate then
 * parses and evaluates the root.
 */
#include "calc/Calculator.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "calc/Analyzer.h"
#include "calc/TokenFactory.h"
#include "smart_ptr.h"

namespace sdk::calc {

namespace {

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

}  // namespace

int Calculator::Calculate(const char* expression) {
  std::vector<smart_ptr<Token>> tokens;  // the only owner of every node
  Analyzer analyzer;
  const char* p = SkipBlanks(expression);
  // Blanks are skipped before each scan, so ScanToken returns 0 only at the terminating null byte.
  for (int n; (n = ScanToken(p)) != 0; p = SkipBlanks(p + n)) {
    // Checked before a token is added, so exactly kMaxTokens tokens are accepted and the next one
    // raises.
    if (static_cast<int>(tokens.size()) >= kMaxTokens) throw std::runtime_error("式が長すぎます");
    Token* token = CreateToken(std::string(p, n).c_str(), this);
    if (!token) throw std::logic_error("Calculator::Calculate:31");
    tokens.emplace_back(token);
    analyzer.Push(token);
  }
  Token* root = analyzer.Parse();
  if (!root) throw std::runtime_error("Calculator::Calculate:41");
  return root->Get();
}

}  // namespace sdk::calc
