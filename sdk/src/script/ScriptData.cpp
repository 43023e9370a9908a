#include "script/ScriptData.h"

#include <stdexcept>

#include "strings/Strings.h"

namespace sdk::script {

void ScriptData::Parse(const std::string& source) {
  lines = sdk::strings::SplitLines(source);
  labels.clear();
  int depth = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = sdk::strings::Trim(lines[i]);
    switch (line.empty() ? '\0' : line[0]) {
      case '\0':
      case ';':
        lines[i].clear();
        break;
      case '#':
        labels[sdk::strings::Trim(line.substr(1))] = static_cast<int>(i);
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
        if (line.size() > 1) throw std::runtime_error("不正确的区块描述");
        ++depth;
        lines[i] = line;
        break;
      case '}':
        if (line.size() > 1) throw std::runtime_error("不正确的区块描述");
        if (--depth < 0) throw std::runtime_error("区块阶层不正确");
        lines[i] = line;
        break;
      default:
        lines[i] = ". " + line;
        break;
    }
  }
  if (depth != 0) throw std::runtime_error("区块未关闭");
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
