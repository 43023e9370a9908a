/*
 * Tests the shared word table behind ScriptInvoker::Instance(), using Probe objects that register
 * words in their constructors and record each Execute call as "<tag> <id> <params>". All live
 * command objects share the one table, so each test's objects must outlive its invocations, and
 * their destruction removes their words before the next test. The tests cover case-insensitive
 * lookup, a later registration taking a word over, removal by destruction or Unregister, and
 * Execute that throws or changes the table.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "script/ScriptCommand.h"
#include "script_test_support.h"

namespace {

using sdk::script::ScriptCommand;
using sdk::script::ScriptInvoker;
using script_test::ErrorOf;

// Records "<tag> <id> <params>" of every call into a shared list.
class Probe : public ScriptCommand {
public:
  Probe(std::string tag, std::vector<std::string>* calls, std::vector<std::pair<const char*, int>> words)
      : tag(std::move(tag)), calls(calls) {
    // Register comes from ScriptCommand, so the words enter the shared table before the
    // constructor body ends.
    for (auto& [word, id] : words) Register(word, id);
  }
  void Execute(int id, const char* params) override {
    calls->push_back(tag + " " + std::to_string(id) + " " + params);
  }
  std::string tag;
  // Not owned; the caller's vector must outlive the probe.
  std::vector<std::string>* calls;
};

void Invoke(const char* word, const char* params) { ScriptInvoker::Instance()->Invoke(word, params); }

TEST(ScriptCommandTable, LookupIgnoresCaseAndLaterRegistrationWins) {
  std::vector<std::string> calls;
  Probe image("image", &calls, {{"img", 1}, {"img3", 5}});
  Probe first("first", &calls, {{"fade", 0}, {"wipe", 1}});
  // "Fade" is registered after first's "fade", so second answers it in every spelling, while first
  // keeps "wipe": the takeover is per word, not per object.
  Probe second("second", &calls, {{"Fade", 7}});
  // The empty word and "." are looked up like any other word.
  Probe core("core", &calls, {{"", 0}, {".", 0}});

  const std::pair<const char*, const char*> cases[] = {
      {"IMG", "image 1 a"}, {"Img", "image 1 a"}, {"img", "image 1 a"}, {"IMG3", "image 5 a"},
      {"fade", "second 7 a"}, {"FADE", "second 7 a"}, {"wipe", "first 1 a"},
      {"", "core 0 a"}, {".", "core 0 a"},
  };
  for (const auto& [word, expected] : cases) {
    // Cleared each case so exactly one recorded call is expected.
    calls.clear();
    Invoke(word, "a");
    EXPECT_EQ(calls, std::vector<std::string>{expected}) << word;
  }
}

TEST(ScriptCommandTable, DestructionRemovesOnlyTheObjectsWords) {
  std::vector<std::string> calls;
  Probe keep("keep", &calls, {{"bgm", 0}});
  auto gone = std::make_unique<Probe>("gone", &calls,
                                      std::vector<std::pair<const char*, int>>{{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}});
  // Destroyed before any call; "B" below checks that removal also matches regardless of case.
  gone.reset();
  for (const char* word : {"a", "B", "c", "d"}) EXPECT_EQ(ErrorOf([&] { Invoke(word, ""); }), "未定义命令");
  // Unregistering an object without words, or twice, changes nothing.
  ScriptInvoker::Instance()->Unregister(nullptr);
  ScriptInvoker::Instance()->Unregister(&keep);
  ScriptInvoker::Instance()->Unregister(&keep);
  EXPECT_EQ(ErrorOf([&] { Invoke("bgm", ""); }), "未定义命令");
  // Nothing is recorded: neither the removed words nor keep's "bgm" reached a command.
  EXPECT_TRUE(calls.empty());
}

TEST(ScriptCommandTable, Failures) {
  std::vector<std::string> calls;
  Probe probe("p", &calls, {{"cmd", 0}});
  // Only the interpreter runs lower-case control words; the table has none.
  EXPECT_EQ(ErrorOf([&] { Invoke("If", "1"); }), "未定义命令");
  EXPECT_EQ(ErrorOf([&] { Invoke("nothing", ""); }), "未定义命令");
  EXPECT_EQ(ErrorOf([&] { ScriptInvoker::Instance()->Register("x", nullptr, 0); }),
            "ScriptInvoker::impl::Register:53");
  EXPECT_EQ(ErrorOf([&] { Invoke("x", ""); }), "未定义命令");
  EXPECT_TRUE(calls.empty());
}

// A command that throws, and one that removes its own words while it runs.
class Thrower : public ScriptCommand {
public:
  Thrower() { Register("throw", 0); Register("leave", 1); }
  void Execute(int id, const char*) override {
    // Invoke lets the exception through with its type intact, as the EXPECT_THROW shows.
    if (id == 0) throw std::out_of_range("thrown");
    // Removes both of this object's words from inside its own Execute; the later "throw" then
    // fails as an unknown word.
    ScriptInvoker::Instance()->Unregister(this);
  }
};

TEST(ScriptCommandTable, ExecuteMayThrowOrChangeTheTable) {
  Thrower t;
  EXPECT_THROW(Invoke("throw", ""), std::out_of_range);
  Invoke("leave", "");
  EXPECT_EQ(ErrorOf([&] { Invoke("throw", ""); }), "未定义命令");
}

}  // namespace
