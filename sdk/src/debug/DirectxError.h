// A failed media/graphics call with its 32-bit result code (HRESULT layout).
#pragma once

#include <cstdint>
#include <string>

#include "debug/ErrorBase.h"

namespace sdk::debug {

class directx_error : public error_base {
 public:
  directx_error(const std::string& message, std::int32_t result)
      : error_base(message), result_(result) {}
  ~directx_error() override = default;

  std::int32_t GetResult() const { return result_; }

  // "\tERROR_CODE : <result as %d> (0x<result as %08X>)"
  // "\tERROR_TYPE : <GetHResultName(result)>"
  void Dump(std::ostream& os) const override;

 private:
  std::int32_t result_;
};

// The symbolic name of a failure result code (291 known codes), "???" otherwise
// (success codes included). The returned text is static.
const char* GetHResultName(std::int32_t result);

}  // namespace sdk::debug
