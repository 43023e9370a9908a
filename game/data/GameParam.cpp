/*
 * Implements the game variables as three banks of kSlots u32 values reached through declared
 * names, plus named colours and the chapter, version and date texts. One object serves as the
 * cGameParam service, as the calculator's variable store and as the command of seven script words.
 * The word "data" (Declare) fills `names` and `slotNames`; only after that can expressions, Set
 * and SetFlag reach a slot, since Locate throws for any other name. Save and Decode carry bank L
 * and the chapter, while SaveStatic and LoadStatic carry banks G and F. Each change to a named
 * value is also sent to the debug window.
 */
#include "data/GameParam.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "calc/Calculator.h"
#include "data/ServiceLinks.h"
#include "screens/DebugWindow.h"
#include "script/ScriptCommand.h"
#include "strings/Strings.h"

namespace {

// Opens both records; Decode and LoadStatic compare it before reading any bank and throw when it
// differs.
const char kTag[] = "ParamData";
// Bank index 0 is L, 1 is G and 2 is F; each bank's record is kSlots * 4 = 4000 bytes.
constexpr int kBanks = 3;
constexpr int kSlots = 1000;

// The ids given to Register in the constructor and switched on in Execute.
enum eParamWord { kWordEvaluate, kWordData, kWordColor, kWordReset, kWordView, kWordChapter, kWordInfo };

// Writes 4000 bytes, low byte of each value first, on any host, so ReadBank reads them back the
// same way.
void WriteBank(sdk::stream::stream_out& out, const uint32_t (&bank)[kSlots]) {
  // The values little-endian: in memory order on such a machine.
  if constexpr (std::endian::native == std::endian::little) {
    out.Write(bank, sizeof bank);
  } else {
    // On a big-endian host each value is split by shifts: 0x01020304 gives the bytes 04 03 02 01.
    unsigned char bytes[kSlots * 4];
    for (int i = 0; i < kSlots; ++i) {
      bytes[i * 4] = static_cast<unsigned char>(bank[i]);
      bytes[i * 4 + 1] = static_cast<unsigned char>(bank[i] >> 8);
      bytes[i * 4 + 2] = static_cast<unsigned char>(bank[i] >> 16);
      bytes[i * 4 + 3] = static_cast<unsigned char>(bank[i] >> 24);
    }
    out.Write(bytes, sizeof bytes);
  }
}

// The bytes land in a local buffer and are assembled only after Read returns, so a read that
// throws leaves `bank` as it was.
void ReadBank(sdk::stream::stream_in& in, uint32_t (&bank)[kSlots]) {
  unsigned char bytes[kSlots * 4];
  in.Read(bytes, sizeof bytes);
  for (int i = 0; i < kSlots; ++i)
    bank[i] = static_cast<uint32_t>(bytes[i * 4]) | (static_cast<uint32_t>(bytes[i * 4 + 1]) << 8) |
              (static_cast<uint32_t>(bytes[i * 4 + 2]) << 16) |
              (static_cast<uint32_t>(bytes[i * 4 + 3]) << 24);
}

// The slot number after the bank letter: leading white space, an optional
// sign, decimal digits up to the first other byte; none reads as 0. Values far
// out of range are reported as -1 instead of overflowing.
long ReadSlot(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  // Example: "+7" gives 7, "-3" gives -3, "" or "x" gives 0; Declare rejects 0 and any negative
  // value.
  bool negative = false;
  if (*text == '+' || *text == '-') negative = (*text++ == '-');
  long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // The check runs after each digit, so the value never grows past 10 * kSlots: "12345" stops at
    // 1234 and gives -1.
    if (value > kSlots) return -1;
  }
  return negative ? -value : value;
}

// A link left unset does nothing.
void Link(const std::function<void()>& link) {
  if (link) link();
}

}  // namespace

// Calculate, inherited from the calculator, resolves names through the GetVariable and SetVariable
// overrides below, so expressions see the three banks.
class cGameParam::impl : public cGameParam,
                         public sdk::calc::Calculator,
                         public sdk::script::ScriptCommand {
public:
  // Where a declared name lives.
  struct locate_t {
    uint8_t bank;  // 0 L, 1 G, 2 F
    int32_t slot;  // 0..999
  };

  impl() {
    // "RESULT" gets L slot 0 but no slotNames entry, so Declare (slots 1..999) can never take that
    // slot, and Decode and Reset do not send it to the debug window.
    names["RESULT"] = locate_t{0, 0};
    Register("?", kWordEvaluate);
    Register("data", kWordData);
    Register("color", kWordColor);
    Register("reset", kWordReset);
    Register("view", kWordView);
    Register("chapter", kWordChapter);
    Register("info", kWordInfo);
  }
  ~impl() = default;

  // cGameParam
  void Set(const char* name, int value) override { SetVariable(name, value); }

  // Catches every exception, not only std::exception, from the calculator and from Locate.
  int TryEvaluate(const char* expression, int fallback) override {
    try {
      return Evaluate(expression);
    } catch (...) {
      return fallback;
    }
  }

  int Evaluate(const char* expression) override { return Calculate(expression); }

  // Uses find instead of Locate, so an undeclared name is ignored instead of thrown. Only Declare
  // adds "@" keys, and only for bank F, so the value written is always a flag.
  void SetFlag(const char* name) override {
    const std::string stored = std::string("@") + name;
    const auto found = names.find(stored);
    if (found == names.end()) return;
    values[found->second.bank][found->second.slot] = 1;
    cDebugWindow::Instance()->SetVariable(stored.c_str(), 1);
  }

  const char* GetChapter() override { return chapter.c_str(); }

  uint32_t GetColour(const char* name, uint32_t fallback) override {
    const auto found = colours.find(name);
    return found == colours.end() ? fallback : found->second;
  }

  const char* GetVersion() override { return version.c_str(); }
  const char* GetDate() override { return date.c_str(); }

  // Writes all of bank L, RESULT included, and the chapter; banks G and F go only into the static
  // record.
  void Save(sdk::stream::stream_out& out) override {
    sdk::stream::WriteString(out, kTag);
    WriteBank(out, values[0]);
    sdk::stream::WriteString(out, chapter);
  }

  void Load(sdk::stream::stream_in& in) override { Decode(in)(); }

  // Every read happens here, so a wrong tag or a short stream throws before anything changes. The
  // bank is held by shared_ptr so that the returned std::function stays copyable and the 4000
  // bytes stay off the stack.
  std::function<void()> Decode(sdk::stream::stream_in& in) override {
    if (sdk::stream::ReadString(in) != kTag) throw std::runtime_error("cGameParam::impl::Load:263");
    struct bank_t {
      uint32_t values[kSlots];
    };
    auto bank = std::make_shared<bank_t>();
    ReadBank(in, bank->values);
    std::string nextChapter = sdk::stream::ReadString(in);
    return [this, bank, nextChapter = std::move(nextChapter)] {
      std::memcpy(values[0], bank->values, sizeof values[0]);
      chapter = nextChapter;
      // Only named slots are shown in the debug window.
      for (int slot = 0; slot < kSlots; ++slot)
        if (!slotNames[0][slot].empty())
          cDebugWindow::Instance()->SetVariable(slotNames[0][slot].c_str(), values[0][slot]);
    };
  }

  void SaveStatic(sdk::stream::stream_out& out) override {
    sdk::stream::WriteString(out, kTag);
    WriteBank(out, values[1]);
    WriteBank(out, values[2]);
  }

  void LoadStatic(sdk::stream::stream_in& in) override {
    if (sdk::stream::ReadString(in) != kTag)
      throw std::runtime_error("cGameParam::impl::LoadStatic:281");
    // Both banks are read before either changes.
    uint32_t global[kSlots];
    uint32_t flags[kSlots];
    ReadBank(in, global);
    // Should this read throw, neither bank has changed yet.
    ReadBank(in, flags);
    std::memcpy(values[1], global, sizeof global);
    std::memcpy(values[2], flags, sizeof flags);
  }

  // sdk::calc::Calculator
  int GetVariable(const char* name) override {
    const locate_t& at = Locate(name);
    return static_cast<int>(values[at.bank][at.slot]);
  }

  // Locate runs first, so an undeclared name throws before anything is written; -1 is stored as
  // 0xFFFFFFFF.
  void SetVariable(const char* name, int value) override {
    const locate_t& at = Locate(name);
    values[at.bank][at.slot] = static_cast<uint32_t>(value);
    cDebugWindow::Instance()->SetVariable(name, static_cast<uint32_t>(value));
  }

  // sdk::script::ScriptCommand
  void Execute(int id, const char* params) override {
    // "?" evaluates its whole parameter text, spaces included, and drops the result; only the
    // assignments in it have an effect.
    if (id == kWordEvaluate) {
      cGameParam::Instance()->Evaluate(params);
      return;
    }
    // Every other word splits its parameters at spaces and tabs; "chapter" still takes the raw
    // text, so a chapter may contain spaces.
    const std::vector<std::string> args = sdk::strings::Split(params, " \t");
    switch (id) {
      case kWordData: Declare(args); break;
      case kWordColor: DeclareColour(args); break;
      case kWordReset: Reset(); break;
      case kWordView: Link(cServiceLinks::Instance().setViewMode); break;
      case kWordChapter: chapter = params; break;
      case kWordInfo:
        // At least two words are needed; any words after the second are ignored.
        if (args.size() < 2) throw std::runtime_error("不正确的参数    ");
        version = args[0];
        date = args[1];
        break;
      default: break;
    }
  }

private:
  // The returned reference stays valid as names are added, since std::map never moves its nodes.
  const locate_t& Locate(const char* name) {
    const auto found = names.find(name);
    if (found == names.end())
      throw std::runtime_error(sdk::strings::Format("未定义的识别子「%s」", name));
    return found->second;
  }

  // "data": bank letter and slot, then the name.
  void Declare(const std::vector<std::string>& args) {
    if (args.size() != 2) throw std::runtime_error("不正确的参数    ");
    uint8_t bank = 0;
    std::string stored;
    switch (args[0][0]) {
      case 'L': bank = 0; stored = args[1]; break;
      case 'G': bank = 1; stored = "$" + args[1]; break;
      case 'F': bank = 2; stored = "@" + args[1]; break;
      default: throw std::runtime_error("不正确标签");
    }
    if (names.count(stored)) throw std::runtime_error("已定义的识别子  ");
    // The slot number is read from the text after the bank letter.
    const long slot = ReadSlot(args[0].c_str() + 1);
    if (slot < 1 || slot >= kSlots) throw std::runtime_error("不正确的分割");
    if (!slotNames[bank][slot].empty()) throw std::runtime_error("分割的重复  ");

    slotNames[bank][slot] = stored;
    names[stored] = locate_t{bank, static_cast<int32_t>(slot)};
    cDebugWindow::Instance()->AddVariable(stored.c_str());
    cDebugWindow::Instance()->SetVariable(stored.c_str(), values[bank][slot]);
  }

  // "color": name, then an expression.
  void DeclareColour(const std::vector<std::string>& args) {
    if (args.size() != 2) throw std::runtime_error("不正确的参数    ");
    // The expression is evaluated before the duplicate check; -1 is stored as 0xFFFFFFFF.
    const int value = Calculate(args[1].c_str());
    if (colours.count(args[0])) throw std::runtime_error("已定义的色彩    ");
    colours[args[0]] = static_cast<uint32_t>(value);
  }

  // "reset": bank L and the chapter cleared, sound stopped, view mode ended.
  void Reset() {
    // Only bank L is cleared, RESULT included; banks G and F keep their values.
    for (int slot = 0; slot < kSlots; ++slot) {
      values[0][slot] = 0;
      if (!slotNames[0][slot].empty())
        cDebugWindow::Instance()->SetVariable(slotNames[0][slot].c_str(), 0);
    }
    chapter.clear();
    Link(cServiceLinks::Instance().stopAllSound);
    Link(cServiceLinks::Instance().clearViewMode);
  }

  std::string chapter;
  // Colour names compare without case; variable names compare byte by byte.
  std::map<std::string, uint32_t, sdk::strings::str_lessi> colours;
  std::map<std::string, locate_t, sdk::strings::str_less> names;
  // Zero-initialised, so a declared name reads 0 until it is set or loaded.
  uint32_t values[kBanks][kSlots] = {};
  std::string slotNames[kBanks][kSlots];
  std::string version;
  std::string date;
};

// Built on the first call; the constructor registers the script words at that point.
cGameParam* cGameParam::Instance() {
  static cGameParam::impl instance;
  return &instance;
}
