/*
 * Tests the process-wide game variables by driving them through script words and reading them back
 * with Evaluate, Save and Load. Declarations with the "data" word put a name on a slot of bank L,
 * G or F, and expressions with the "?" word assign to it. Because the singleton never forgets a
 * name, each test uses its own prefix and slot numbers. The record tests pin the byte layout and
 * check that a failing load leaves every variable and the chapter as they were.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "data/GameParam.h"
#include "data/ServiceLinks.h"
#include "script/ScriptCommand.h"
#include "stream/StreamBuffer.h"

// The variables are one process-wide object whose names can never be removed,
// so every test declares names and slots of its own.

namespace {

// Instance is called first so that the words exist before the invoker looks them up by name; a
// word's failure reaches the caller as std::runtime_error.
void Word(const char* word, const char* params) {
  cGameParam::Instance();  // registers the words
  sdk::script::ScriptInvoker::Instance()->Invoke(word, params);
}

// Turns a word's std::runtime_error into its message, or "no error" when the word succeeds; other
// exception types still propagate.
std::string WordError(const char* word, const char* params) {
  try {
    Word(word, params);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

int Value(const char* expression) { return cGameParam::Instance()->Evaluate(expression); }

// Collects the bytes Save writes into a fresh buffer.
std::vector<unsigned char> SaveRecord() {
  sdk::stream::buffer_io out;
  cGameParam::Instance()->Save(out);
  return out.bytes;
}

// Restores the process-wide links after a test that sets them.
class LinksGuard {
public:
  // The links are copied whole on construction and assigned back on destruction, so lambdas that
  // capture a test's locals do not outlive it.
  LinksGuard() : saved_(cServiceLinks::Instance()) {}
  ~LinksGuard() { cServiceLinks::Instance() = saved_; }

private:
  cServiceLinks saved_;
};

// Each case fails exactly one check, so the messages show the order: parameter count, bank letter,
// name, slot range, then slot reuse. "L901x", "L+901" and "L0901" are all read as slot 901, which
// is already taken.
TEST(GameParamData, DeclarationChecksInOrder) {
  Word("data", "L901 pd_taken");
  struct Case {
    const char* params;
    const char* error;
  };
  const Case cases[] = {
      {"L902", "不正确的参数    "},
      {"L902 a b", "不正确的参数    "},
      {"l902 pd_lower", "不正确标签"},
      {"X902 pd_other", "不正确标签"},
      {"L902 pd_taken", "已定义的识别子  "},
      {"L1000 pd_taken", "已定义的识别子  "},  // the name is checked before the slot
      {"L902 RESULT", "已定义的识别子  "},
      {"L0 pd_zero", "不正确的分割"},
      {"L1000 pd_big", "不正确的分割"},
      {"L-3 pd_neg", "不正确的分割"},
      {"L pd_bare", "不正确的分割"},
      {"L99999999999 pd_huge", "不正确的分割"},
      {"L901 pd_again", "分割的重复  "},
      {"L+901 pd_again", "分割的重复  "},
      {"L0901 pd_again", "分割的重复  "},
      {"L901x pd_again", "分割的重复  "},
  };
  // The parameters are streamed so that a failing case is named.
  for (const Case& c : cases) EXPECT_EQ(WordError("data", c.params), c.error) << c.params;
  // None of the failed declarations defined anything.
  for (const char* name : {"pd_lower", "pd_other", "pd_zero", "pd_big", "pd_again", "pd_bare"})
    EXPECT_EQ(cGameParam::Instance()->TryEvaluate(name, -7), -7) << name;
}

// One name and one slot number can exist in all three banks; the prefix picks the bank: none for
// L, $ for G, @ for F.
TEST(GameParamData, BanksAndStoredNames) {
  Word("data", "L903 pb_v");
  Word("data", "G903 pb_v");
  Word("data", "F903 pb_v");
  Word("?", "pb_v = 1");
  Word("?", "$pb_v = 2");
  Word("?", "@pb_v = 0 - 1");
  EXPECT_EQ(Value("pb_v"), 1);
  EXPECT_EQ(Value("$pb_v"), 2);
  EXPECT_EQ(Value("@pb_v"), -1);

  Word("data", "G904 pb_slot");
  // A slot may be declared only once per bank, and a name only once per bank.
  EXPECT_EQ(WordError("data", "G904 pb_slot2"), "分割的重复  ");
  EXPECT_EQ(WordError("data", "L904 pb_slot"), "no error");  // another bank, another name

  EXPECT_EQ(WordError("?", "pb_nobody + 1"), "未定义的识别子「pb_nobody」");
  EXPECT_THROW(cGameParam::Instance()->Set("$pb_nobody", 1), std::runtime_error);
  // TryEvaluate returns the fallback, 42, for an expression it cannot parse.
  EXPECT_EQ(cGameParam::Instance()->TryEvaluate("pb_v +", 42), 42);
}

TEST(GameParamFlags, SetFlagOnlyForDeclaredNames) {
  Word("data", "F905 pf_seen");
  cGameParam::Instance()->SetFlag("pf_seen");
  // SetFlag ignores a name that was never declared and raises nothing.
  cGameParam::Instance()->SetFlag("pf_never_declared");  // no error
  EXPECT_EQ(Value("@pf_seen"), 1);
}

// Record layout: a 10-byte tag (length 9, then "ParamData"), bank L as 1000 four-byte slots, one
// chapter length byte, then the chapter.
TEST(GameParamRecord, SaveLayoutAndLoad) {
  Word("data", "L906 pr_v");
  Word("?", "pr_v = 0 - 1");
  Word("?", "RESULT = 300");
  const std::string chapter(300, 'c');
  Word("chapter", chapter.c_str());
  const std::vector<unsigned char> bytes = SaveRecord();
  // The 300-character chapter is cut to 255, giving 10 + 4000 + 1 + 255 = 4266 bytes.
  ASSERT_EQ(bytes.size(), 10u + 4000u + 1u + 255u);
  EXPECT_EQ(bytes[0], 9);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 10), "ParamData");
  // RESULT sits in slot 0 with the low byte first: 300 = 0x012C is stored as 2C 01 00 00.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 10, bytes.begin() + 14),
            (std::vector<unsigned char>{0x2C, 0x01, 0, 0}));  // RESULT, slot 0
  // Slot 906 begins at 10 + 4 * 906 = 3634, and -1 is stored as four 0xFF bytes.
  const size_t at = 10 + 4 * 906;
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + at, bytes.begin() + at + 4),
            (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(bytes[4010], 255);

  Word("?", "pr_v = 5");
  Word("chapter", "other");
  sdk::stream::buffer_io in;
  in.bytes = bytes;
  cGameParam::Instance()->Load(in);
  EXPECT_EQ(Value("pr_v"), -1);
  EXPECT_EQ(cGameParam::Instance()->GetChapter(), std::string(255, 'c'));

  // A wrong tag changes nothing.
  Word("?", "pr_v = 6");
  // Changing one letter of the tag makes Load throw before any variable changes.
  in.bytes[1] = 'p';
  in.SetPos(0);
  try {
    cGameParam::Instance()->Load(in);
    ADD_FAILURE() << "wrong tag loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cGameParam::impl::Load:263");
  }
  EXPECT_EQ(Value("pr_v"), 6);

  // A record cut short inside bank L or inside the chapter changes neither.
  for (size_t size : {size_t(2000), size_t(4011), bytes.size() - 1}) {
    // Cutting at 2000 ends inside bank L, 4011 ends just after the chapter length byte, and size -
    // 1 drops the last chapter character.
    in.bytes.assign(bytes.begin(), bytes.begin() + size);
    in.SetPos(0);
    EXPECT_THROW(cGameParam::Instance()->Load(in), std::runtime_error) << size;
    EXPECT_EQ(Value("pr_v"), 6) << size;
    EXPECT_EQ(Value("RESULT"), 300) << size;
    EXPECT_STREQ(cGameParam::Instance()->GetChapter(), std::string(255, 'c').c_str()) << size;
  }
}

TEST(GameParamRecord, StaticBanks) {
  Word("data", "G907 ps_g");
  Word("data", "F907 ps_f");
  Word("?", "$ps_g = 0x01020304");
  Word("?", "@ps_f = 7");
  sdk::stream::buffer_io out;
  // SaveStatic writes the tag followed by bank G and bank F, so 10 + 4000 + 4000 = 8010 bytes;
  // bank F starts at offset 4010.
  cGameParam::Instance()->SaveStatic(out);
  ASSERT_EQ(out.bytes.size(), 8010u);
  // 0x01020304 is stored low byte first, so the slot's first byte is 0x04 and its fourth is 0x01.
  EXPECT_EQ(out.bytes[10 + 4 * 907], 0x04);
  EXPECT_EQ(out.bytes[10 + 4 * 907 + 3], 0x01);
  EXPECT_EQ(out.bytes[4010 + 4 * 907], 7);

  Word("?", "$ps_g = 1");
  Word("?", "@ps_f = 2");
  sdk::stream::buffer_io in;
  in.bytes = out.bytes;
  cGameParam::Instance()->LoadStatic(in);
  EXPECT_EQ(Value("$ps_g"), 0x01020304);
  EXPECT_EQ(Value("@ps_f"), 7);

  // A wrong tag, or a record cut short, changes neither bank.
  Word("?", "$ps_g = 1");
  Word("?", "@ps_f = 2");
  // The full-size copy gets a damaged tag, while 5000 ends inside bank F after bank G is complete;
  // neither load may change G.
  for (size_t size : {out.bytes.size(), size_t(5000)}) {
    in.bytes.assign(out.bytes.begin(), out.bytes.begin() + size);
    if (size == out.bytes.size()) in.bytes[3] = 'X';
    in.SetPos(0);
    EXPECT_THROW(cGameParam::Instance()->LoadStatic(in), std::runtime_error) << size;
    EXPECT_EQ(Value("$ps_g"), 1);
    EXPECT_EQ(Value("@ps_f"), 2);
  }
}

TEST(GameParamWords, ColourChapterInfo) {
  Word("color", "pc_Sky 0x80FF+1");
  // Colour names match regardless of case, and the value is an expression: 0x80FF + 1 = 0x8100. An
  // unknown name returns the fallback.
  EXPECT_EQ(cGameParam::Instance()->GetColour("PC_SKY", 5), 0x8100u);
  EXPECT_EQ(cGameParam::Instance()->GetColour("pc_none", 5), 5u);
  EXPECT_EQ(WordError("color", "PC_sky 1"), "已定义的色彩    ");
  EXPECT_EQ(WordError("color", "pc_x"), "不正确的参数    ");

  Word("chapter", "Chapter  One");
  EXPECT_STREQ(cGameParam::Instance()->GetChapter(), "Chapter  One");

  EXPECT_EQ(WordError("info", "1.0"), "不正确的参数    ");
  // "info" needs a version and a date; any word after them is ignored.
  Word("info", "1.2 2026-12-12 ignored");
  EXPECT_STREQ(cGameParam::Instance()->GetVersion(), "1.2");
  EXPECT_STREQ(cGameParam::Instance()->GetDate(), "2026-12-12");
}

// "view" calls setViewMode, and "reset" stops the sound and then clears the view mode. Reset also
// zeroes bank L, including RESULT, and empties the chapter, but leaves bank G alone.
TEST(GameParamWords, ResetAndView) {
  LinksGuard guard;
  std::vector<std::string> calls;
  cServiceLinks& links = cServiceLinks::Instance();
  links.stopAllSound = [&] { calls.push_back("stop"); };
  links.setViewMode = [&] { calls.push_back("view on"); };
  links.clearViewMode = [&] { calls.push_back("view off"); };

  Word("data", "L908 pw_l");
  Word("data", "G908 pw_g");
  Word("?", "pw_l = 3");
  Word("?", "$pw_g = 4");
  Word("?", "RESULT = 5");
  Word("chapter", "before");
  Word("view", "");
  Word("reset", "ignored words");
  EXPECT_EQ(calls, (std::vector<std::string>{"view on", "stop", "view off"}));
  EXPECT_EQ(Value("pw_l"), 0);
  EXPECT_EQ(Value("RESULT"), 0);
  EXPECT_EQ(Value("$pw_g"), 4);
  EXPECT_STREQ(cGameParam::Instance()->GetChapter(), "");
}

}  // namespace
