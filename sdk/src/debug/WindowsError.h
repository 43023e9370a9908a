// A failed operating-system call, with its error code (errno on this platform).
#pragma once

#include <cstdint>
#include <string>

#include "debug/ErrorBase.h"

namespace sdk::debug {

class windows_error : public error_base {
 public:
  // `code` is read right after the failed call, before anything else runs
  // (capture errno before building the message).
  windows_error(const std::string& message, std::uint32_t code)
      : error_base(message), code_(code) {}
  ~windows_error() override = default;

  std::uint32_t GetCode() const { return code_; }

  // "\tERROR CODE : <code as %d> (0x<code as %08X>)"
  // "\tDESCRIPTION: <GetErrorDescription(code)>"
  void Dump(std::ostream& os) const override;

 private:
  std::uint32_t code_;
};

// The system's text for an error code, up to its first line break; "???" for a
// code that has no text.
std::string GetErrorDescription(std::uint32_t code);

}  // namespace sdk::debug
