/*
 * ParseTable keeps the first minWords words of each line that has at least that many; LoadTable
 * reads the text from the folder "system" through the game data and hands it to ParseTable.
 */
#include "screens/TextTable.h"

#include "data/GameData.h"
#include "strings/Strings.h"

std::vector<std::vector<std::string>> ParseTable(const std::string& text, size_t minWords) {
  std::vector<std::vector<std::string>> table;
  for (const std::string& line : sdk::strings::SplitLines(text)) {
    std::vector<std::string> words = sdk::strings::Split(line, " \t\n\r");
    // Blank lines are skipped even when minWords is 0; with minWords 2, "A B C" becomes {"A", "B"}
    // and "A" is dropped.
    if (words.size() < minWords || words.empty()) continue;
    words.resize(minWords);
    table.push_back(std::move(words));
  }
  return table;
}

std::vector<std::vector<std::string>> LoadTable(const char* name, size_t minWords) {
  std::string text;
  cGameData::Instance()->LoadText(text, "system", name);
  return ParseTable(text, minWords);
}
