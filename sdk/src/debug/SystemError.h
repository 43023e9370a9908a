// A processor fault (access violation, division by zero ...), described by a
// structured-exception code and the code address of the fault.
#pragma once

#include <cstdint>

#include "debug/ErrorBase.h"

namespace sdk::debug {

class system_error : public error_base {
 public:
  // The message is GetExceptionText(code).
  system_error(std::uint32_t code, std::uintptr_t address);
  ~system_error() override = default;

  std::uint32_t GetCode() const { return code_; }
  std::uintptr_t GetAddress() const { return address_; }

  // "\tERROR_CODE: 0x<code as %08X>"
  // "\tERROR_ADDR: <address as decimal> (0x<address as %08X>)"
  void Dump(std::ostream& os) const override;

 private:
  std::uint32_t code_;
  std::uintptr_t address_;
};

// Codes of the processor faults (structured-exception numbering).
namespace exception_code {
constexpr std::uint32_t kGuardPage = 0x80000001;
constexpr std::uint32_t kDatatypeMisalignment = 0x80000002;
constexpr std::uint32_t kAccessViolation = 0xC0000005;
constexpr std::uint32_t kInPageError = 0xC0000006;
constexpr std::uint32_t kInvalidHandle = 0xC0000008;
constexpr std::uint32_t kIllegalInstruction = 0xC000001D;
constexpr std::uint32_t kNoncontinuableException = 0xC0000025;
constexpr std::uint32_t kArrayBoundsExceeded = 0xC000008C;
constexpr std::uint32_t kFltDenormalOperand = 0xC000008D;
constexpr std::uint32_t kFltDivideByZero = 0xC000008E;
constexpr std::uint32_t kFltInexactResult = 0xC000008F;
constexpr std::uint32_t kFltInvalidOperation = 0xC0000090;
constexpr std::uint32_t kFltOverflow = 0xC0000091;
constexpr std::uint32_t kFltStackCheck = 0xC0000092;
constexpr std::uint32_t kFltUnderflow = 0xC0000093;
constexpr std::uint32_t kIntDivideByZero = 0xC0000094;
constexpr std::uint32_t kIntOverflow = 0xC0000095;
constexpr std::uint32_t kPrivInstruction = 0xC0000096;
constexpr std::uint32_t kStackOverflow = 0xC00000FD;
}  // namespace exception_code

// The description of a fault code (CP936 text such as "メモリ／アクセス違反");
// "システムエラー" for an unknown code. The returned text is static.
const char* GetExceptionText(std::uint32_t code);

// The record of one raised fault, as a fault guard hands it to its filter.
struct exception_record_t {
  std::uint32_t code = 0;
  std::uintptr_t address = 0;
};
struct exception_pointers_t {
  const exception_record_t* record = nullptr;
};

// Filter of a fault guard: returns 1 for a null argument or a null record;
// otherwise throws system_error(record->code, record->address).
int SystemErrorFilter(const exception_pointers_t* pointers);

}  // namespace sdk::debug
