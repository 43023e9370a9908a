// Reads the input with the readers of the screens' text tables, chosen by the
// first byte mod 3: the keyword table (two words a line), the memories table
// (three) or the lines of a "kestra" block. The rest of the input is the
// text. Checks what every reader promises: table rows hold exactly their
// words, none empty or holding a separator; statements have one line of text
// with neither ':' nor '='.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "screens/KestraBlock.h"
#include "screens/TextTable.h"
#include "strings/Strings.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Table(const std::string& text, size_t words) {
  for (const auto& row : ParseTable(text, words)) {
    Check(row.size() == words);
    for (const std::string& word : row)
      Check(!word.empty() && word.find_first_of(" \t\r\n") == std::string::npos);
  }
}

void Block(const std::string& text) {
  cKestraBlock block;
  for (const std::string& line : sdk::strings::SplitLines(text)) {
    const size_t before = block.statements.size();
    const cKestraBlock::eLine kind = block.Add(line);
    Check(block.statements.size() == (kind == cKestraBlock::TEXT ? before + 1 : kind == cKestraBlock::BASE ? 0 : before));
  }
  for (const auto& s : block.statements)
    Check(!s.text.empty() && s.text.find_first_of(":=") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: Table(text, 2); break;
    case 1: Table(text, 3); break;
    default: Block(text); break;
  }
  return 0;
}
