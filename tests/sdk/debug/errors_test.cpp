/*
 * Tests the sdk::debug error classes. Dump writes tab-indented detail lines whose labels differ by
 * class. what() holds the message given at construction, or a text derived from the code.
 * GetHResultName and GetExceptionText look codes up in tables and fall back to fixed texts.
 * SystemErrorFilter turns a fault record into a thrown system_error.
 */
#include "debug/Errors.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace sdk::debug;

// Only the detail lines are captured, with no header line.
std::string DumpOf(const error_base& e) {
  std::ostringstream os;
  e.Dump(os);
  return os.str();
}

TEST(Errors, DumpLines) {
  EXPECT_EQ(DumpOf(windows_error("w", 2)),
            "\tERROR CODE : 2 (0x00000002)\n\tDESCRIPTION: No such file or directory\n");
  EXPECT_EQ(DumpOf(windows_error("w", 5)),
            "\tERROR CODE : 5 (0x00000005)\n\tDESCRIPTION: Input/output error\n");
  EXPECT_EQ(DumpOf(windows_error("w", 0xFFFFFFFF)),
            "\tERROR CODE : -1 (0xFFFFFFFF)\n\tDESCRIPTION: ???\n");
  // 0x80004005 as int32 is -2147483648 + 0x4005 = -2147467259. directx_error uses "ERROR_CODE :"
  // with an underscore, unlike windows_error's "ERROR CODE :".
  EXPECT_EQ(DumpOf(directx_error("d", static_cast<std::int32_t>(0x80004005))),
            "\tERROR_CODE : -2147467259 (0x80004005)\n\tERROR_TYPE : E_FAIL\n");
  EXPECT_EQ(DumpOf(directx_error("d", static_cast<std::int32_t>(0x887601C2))),
            "\tERROR_CODE : -2005532222 (0x887601C2)\n\tERROR_TYPE : DDERR_SURFACELOST\n");
  // system_error prints its code in hex only, and the address in both forms: 0x10001000 =
  // 268435456 + 4096 = 268439552.
  EXPECT_EQ(DumpOf(system_error(0xC0000005, 0x10001000)),
            "\tERROR_CODE: 0xC0000005\n\tERROR_ADDR: 268439552 (0x10001000)\n");
  EXPECT_EQ(DumpOf(error_base("b")), "");
}

TEST(Errors, MessagesAndFields) {
  const system_error fault(0xC0000005, 0x10001000);
  EXPECT_STREQ(fault.what(), "メモリ／アクセス違反");
  EXPECT_EQ(fault.GetAddress(), 0x10001000u);
  const windows_error w("stream_file::impl::OpenRead:75", 2);
  EXPECT_STREQ(w.what(), "stream_file::impl::OpenRead:75");
  EXPECT_EQ(w.GetCode(), 2u);
  // Viewed as a std::runtime_error, the object is still reachable as error_base through
  // dynamic_cast.
  const std::runtime_error& base = w;  // the class tree: error_base is a runtime_error
  EXPECT_NE(dynamic_cast<const error_base*>(&base), nullptr);
  const windows_error copy = w;
  EXPECT_STREQ(copy.what(), w.what());
  EXPECT_EQ(copy.GetCode(), 2u);
}

TEST(Errors, ResultNames) {
  const struct {
    std::uint32_t code;
    const char* name;
  } cases[] = {
      {0x80040200, "VFW_E_INVALIDMEDIATYPE:DIERR_INSUFFICIENTPRIVS"},
      {0x8004020B, "VFW_E_RUNTIME_ERROR:DIERR_MAPFILEFAIL"},
      {0x8004020C, "VFW_E_BUFFER_NOTSET"},
      {0x800403F2, "VFW_E_BAD_KEY"},
      {0x8000000A, "E_PENDING"},
      {0x80070057, "E_INVALIDARG"},
      {0x800401FF, "CO_E_RELEASED"},
      {0x80070002, "DIERR_NOTFOUND"},
      {0x88760005, "DDERR_ALREADYINITIALIZED"},
      {0x887602BB, "DDERR_DEVICEDOESNTOWNSURFACE"},
      {0x88781161, "DSERR_OBJECTNOTFOUND"},
      {0x00000000, "???"},  // S_OK
      {0x00000001, "???"},
      {0x80040237, "???"},  // a gap between published codes
      {0xFFFFFFFF, "???"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(GetHResultName(static_cast<std::int32_t>(c.code)), c.name) << std::hex << c.code;
}

TEST(Errors, ExceptionTexts) {
  const struct {
    std::uint32_t code;
    const char* text;
  } cases[] = {
      {0x80000001, "システム／保護ページ違反"},
      {0x80000002, "メモリ／アラインメント不正"},
      {0xC0000005, "メモリ／アクセス違反"},
      {0xC0000006, "プロセッサ／ページング失敗"},
      {0xC0000008, "システム／無効なハンドル"},
      {0xC000001D, "プロセッサ／不正な命令"},
      {0xC0000025, "プロセッサ／不正な処理継続"},
      {0xC000008C, "メモリ／配列範囲外アクセス"},
      {0xC000008D, "小数演算／オペランド不正"},
      {0xC000008E, "小数演算／ゼロ除算"},
      {0xC000008F, "小数演算／表現不可能な数値"},
      {0xC0000090, "小数演算／演算エラー"},
      {0xC0000091, "小数演算／オーバーフロー"},
      {0xC0000092, "小数演算／スタックオーバー"},
      {0xC0000093, "小数演算／アンダーフロー"},
      {0xC0000094, "整数演算／ゼロ除算"},
      {0xC0000095, "整数演算／オーバーフロー"},
      {0xC0000096, "プロセッサ／許可されていない命令"},
      // U+30FB has no CP936 form: its nearest, the middle dot A1 A4.
      {0xC00000FD, "プロセッサ／スタック\u00b7オーバーフロー"},
      {0x40010005, "システムエラー"},
      {0x00000000, "システムエラー"},
      {0xC0000007, "システムエラー"},
  };
  for (const auto& c : cases) EXPECT_STREQ(GetExceptionText(c.code), c.text) << std::hex << c.code;
  // Checks the raw bytes at that offset directly, apart from the literal comparison above.
  EXPECT_EQ(std::string(GetExceptionText(0xC00000FD)).substr(20, 2), "\xA1\xA4");
}

TEST(Errors, SystemErrorFilter) {
  // A null pointer, or pointers with no record, give 1 and throw nothing. A record makes the
  // filter throw system_error carrying its code, its address and the code's text.
  EXPECT_EQ(SystemErrorFilter(nullptr), 1);
  const exception_pointers_t no_record;
  EXPECT_EQ(SystemErrorFilter(&no_record), 1);
  const exception_record_t record{0xC0000094, 0x401000};
  const exception_pointers_t pointers{&record};
  try {
    SystemErrorFilter(&pointers);
    FAIL() << "no exception";
  } catch (const system_error& e) {
    EXPECT_EQ(e.GetCode(), 0xC0000094u);
    EXPECT_EQ(e.GetAddress(), 0x401000u);
    EXPECT_STREQ(e.what(), "整数演算／ゼロ除算");
  }
}

}  // namespace
