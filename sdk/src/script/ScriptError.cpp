/*
 * Builds the interpreter's error, whose base message is the fixed prefix plus the detail, and
 * dumps its position and code lines when they are set.
 */
#include "script/ScriptError.h"

namespace sdk::script {

script_error::script_error(const std::string& detail, const std::string& line, const std::string& code)
    : sdk::debug::error_base("脚本错误        ／" + detail), detail(detail), SCRIPT_LINE(line), SCRIPT_CODE(code) {}

void script_error::Dump(std::ostream& os) const {
  if (!SCRIPT_LINE.empty()) os << "\tSCRIPT_LINE: " << SCRIPT_LINE << std::endl;
  if (!SCRIPT_CODE.empty()) os << "\tSCRIPT_CODE: " << SCRIPT_CODE << std::endl;
}

}  // namespace sdk::script
