#pragma once
#include <string>
#include <vector>

// The text tables of the keyword and memories lists: one entry a line, words
// separated by blanks, tabs, CR or LF (a run counts as one). A line of fewer
// than minWords words is skipped; the words after minWords are dropped. No
// comment syntax.
std::vector<std::vector<std::string>> ParseTable(const std::string& text, size_t minWords);
// The table file name of the folder "system", parsed; the game-data error of
// a missing file passes on.
std::vector<std::vector<std::string>> LoadTable(const char* name, size_t minWords);
