// The interpreter's error: the message is "脚本错误        ／" followed by a
// detail ("空数据", "終端", "读取失败", "运行中止"); SCRIPT_LINE holds the position
// of the script line concerned ("name [n]") or the name of a script that
// could not be read, SCRIPT_CODE the normalised text of the failing line.
#pragma once

#include <exception>
#include <ostream>
#include <string>

#include "debug/ErrorBase.h"

namespace sdk::script {

class script_error : public sdk::debug::error_base {
public:
  script_error(const std::string& detail, const std::string& line, const std::string& code);

  // "\tSCRIPT_LINE: " and "\tSCRIPT_CODE: " lines, each only when not empty.
  void Dump(std::ostream& os) const override;

  std::string detail;  // the text after the prefix
  std::string SCRIPT_LINE;
  std::string SCRIPT_CODE;
  // The error that led to this one ("读取失败": why the script could not be
  // read; "运行中止": the failed line's own error), or null.
  std::exception_ptr cause;
};

}  // namespace sdk::script
