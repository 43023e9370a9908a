/*
 * Builds the error thrown for a processor fault. The constructor takes its message from
 * GetExceptionText, Dump adds the code and address lines under the ERROR line, and
 * SystemErrorFilter turns the fault record handed to a filter into a thrown system_error that
 * carries the record's code and address.
 */
#include "debug/SystemError.h"

#include "strings/Strings.h"

namespace sdk::debug {

// The message is looked up from the parameter, not from code_, so the base is built correctly even
// though the members are initialised after it.
system_error::system_error(std::uint32_t code, std::uintptr_t address)
    : error_base(GetExceptionText(code)), code_(code), address_(address) {}

void system_error::Dump(std::ostream& os) const {
  os << "\tERROR_CODE: " << strings::Format("0x%08X", code_) << std::endl;
  // Addresses of this platform can pass 32 bits: printed in full, decimal as signed.
  os << "\tERROR_ADDR: "
     << strings::Format("%lld (0x%08llX)", static_cast<long long>(address_),
                        static_cast<unsigned long long>(address_))
     << std::endl;
}

// Each listed exception_code constant maps to one static literal; any other code, 0 included,
// takes the default text.
const char* GetExceptionText(std::uint32_t code) {
  using namespace exception_code;
  switch (code) {
    case kGuardPage: return "システム／保護ページ違反";
    case kDatatypeMisalignment: return "メモリ／アラインメント不正";
    case kAccessViolation: return "メモリ／アクセス違反";
    case kInPageError: return "プロセッサ／ページング失敗";
    case kInvalidHandle: return "システム／無効なハンドル";
    case kIllegalInstruction: return "プロセッサ／不正な命令";
    case kNoncontinuableException: return "プロセッサ／不正な処理継続";
    case kArrayBoundsExceeded: return "メモリ／配列範囲外アクセス";
    case kFltDenormalOperand: return "小数演算／オペランド不正";
    case kFltDivideByZero: return "小数演算／ゼロ除算";
    case kFltInexactResult: return "小数演算／表現不可能な数値";
    case kFltInvalidOperation: return "小数演算／演算エラー";
    case kFltOverflow: return "小数演算／オーバーフロー";
    case kFltStackCheck: return "小数演算／スタックオーバー";
    case kFltUnderflow: return "小数演算／アンダーフロー";
    case kIntDivideByZero: return "整数演算／ゼロ除算";
    case kIntOverflow: return "整数演算／オーバーフロー";
    case kPrivInstruction: return "プロセッサ／許可されていない命令";
    // U+30FB has no CP936 form: the nearest one, the middle dot A1 A4 (U+00B7).
    case kStackOverflow: return "プロセッサ／スタック·オーバーフロー";
    default: return "システムエラー";
  }
}

int SystemErrorFilter(const exception_pointers_t* pointers) {
  // A filter that gets a record never returns: the throw leaves it and carries the fault up as an
  // ordinary C++ exception.
  if (!pointers || !pointers->record) return 1;
  throw system_error(pointers->record->code, pointers->record->address);
}

}  // namespace sdk::debug
