// The parsed text of one script: one normalised line per source line (index
// i is source line i + 1), the labels, and a verified block structure.
//
// Normalised lines: "" (empty, comment ";..." and label "#name" lines), "{",
// "}", or a command line beginning with ".": ".word args" for ". word args",
// ".? expr" for "?expr", and ". text" for a text line. Labels are
// case-sensitive; a later label of the same name wins.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace sdk::script {

class ScriptData {
public:
  ScriptData() = default;
  virtual ~ScriptData() = default;

  // Replaces the content with the parsed source. Block errors are
  // std::runtime_error: "不正确的区块描述" (a brace line holding more),
  // "区块阶层不正确" (a "}" closing more than was opened), "区块未关闭"
  // (blocks open at the end).
  void Parse(const std::string& source);
  // The index of the line at fault when Parse failed: the brace line holding
  // more, the "}" closing nothing, or the innermost "{" left open; -1 after a
  // Parse that succeeded.
  int FailedLine() const { return failedLine; }

  int GetSize() const { return static_cast<int>(lines.size()); }

  // The normalised text of line index; outside the lines:
  // std::logic_error "ScriptData::Get:40".
  const char* Get(int index) const;

  // The index of the label line name (byte-wise); none:
  // std::runtime_error "找不到阶层".
  int FindLabel(const char* name) const;

  // The index just behind the "}" closing the innermost block around line
  // index (a "{" at index opens a block that is passed whole). index at or
  // past the end: std::logic_error "ScriptData::SertchBlockEnd:115"; no
  // enclosing block: std::runtime_error "找不到区块终端".
  int SertchBlockEnd(int index) const;

private:
  std::vector<std::string> lines;
  std::map<std::string, int> labels;
  int failedLine = -1;
};

}  // namespace sdk::script
