/*
 * Normalises a script's source line by line and checks its braces in the same pass, recording each
 * label by the line it stands on. Lines keep their source indices, so blanked lines still count
 * and positions match the source.
 */
#include "script/ScriptData.h"

#include <stdexcept>
#include <vector>

#include "strings/Strings.h"

namespace sdk::script {

void ScriptData::Parse(const std::string& source) {
  lines = sdk::strings::SplitLines(source);
  labels.clear();
  failedLine = -1;
  std::vector<int> open;  // the lines of the blocks open, innermost last
  // fail records the line before it throws, so FailedLine names that line to the caller.
  auto fail = [this](int index, const char* message) {
    failedLine = index;
    throw std::runtime_error(message);
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const int index = static_cast<int>(i);
    std::string line = sdk::strings::Trim(lines[i]);
    switch (line.empty() ? '\0' : line[0]) {
      case '\0':
      case ';':
        lines[i].clear();
        break;
      case '#':
        // The label maps to its own line, which is then blanked. A repeated name overwrites the
        // earlier index.
        labels[sdk::strings::Trim(line.substr(1))] = index;
        lines[i].clear();
        break;
      case '.':
        lines[i] = '.';
        lines[i] += sdk::strings::Trim(line.substr(1));
        break;
      case '?':
        lines[i] = ".? " + sdk::strings::Trim(line.substr(1));
        break;
      case '{':
        if (line.size() > 1) fail(index, "不正确的区块描述");
        open.push_back(index);
        lines[i] = line;
        break;
      case '}':
        if (line.size() > 1) fail(index, "不正确的区块描述");
        if (open.empty()) fail(index, "区块阶层不正确");
        open.pop_back();
        lines[i] = line;
        break;
      default:
        lines[i] = ". " + line;
        break;
    }
  }
  // Only the innermost block left open is reported.
  if (!open.empty()) fail(open.back(), "区块未关闭");
}

const char* ScriptData::Get(int index) const {
  if (index < 0 || index >= GetSize()) throw std::logic_error("ScriptData::Get:40");
  return lines[index].c_str();
}

int ScriptData::FindLabel(const char* name) const {
  auto it = labels.find(name);
  if (it == labels.end()) throw std::runtime_error("找不到阶层");
  return it->second;
}

int ScriptData::SertchBlockEnd(int index) const {
  if (index < 0 || index >= GetSize()) throw std::logic_error("ScriptData::SertchBlockEnd:115");
  int depth = 0;
  for (int i = index; i < GetSize(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    if (line[0] == '{') {
      ++depth;
    } else if (line[0] == '}' && --depth < 0) {
      return i + 1;
    }
  }
  throw std::runtime_error("找不到区块终端");
}

}  // namespace sdk::script
