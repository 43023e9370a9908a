#include "debug/ErrorContext.h"

#include <gtest/gtest.h>

#include <exception>
#include <sstream>
#include <stdexcept>
#include <string>

#include "debug/ErrorBase.h"
#include "debug/LogStream.h"

namespace {

using sdk::debug::operator<<;
using sdk::debug::WithContext;

std::string Record(const std::exception& e) {
  std::ostringstream os;
  os << e;
  return os.str();
}

// An error whose own detail lines hold a script line.
struct placed_error : sdk::debug::error_base {
  placed_error() : error_base("placed") {}
  void Dump(std::ostream& os) const override { os << "\tSCRIPT_LINE: own [1]" << std::endl; }
};

// The record of the error that `run` throws, written where it is caught.
template <class Run>
std::string RecordOfThrown(Run&& run) {
  try {
    run();
  } catch (const std::exception& e) {
    return Record(e);
  }
  ADD_FAILURE() << "nothing thrown";
  return "";
}

// Records written inside carry the lines of the running scopes, innermost
// first; an error that leaves them keeps their lines wherever it is written.
TEST(ErrorContext, RecordsCarryTheLinesOfWhatRan) {
  std::string inside;
  WithContext("SCRIPT_LINE", "story [3]", [&] {
    WithContext("DATA_FILE", "image/back/bg.png", [&] { inside = Record(std::runtime_error("in place")); });
  });
  EXPECT_EQ(inside,
            "ERROR: std::runtime_error(in place)\n\tDATA_FILE: image/back/bg.png\n\tSCRIPT_LINE: story [3]\n");
  EXPECT_EQ(Record(std::runtime_error("after")), "ERROR: std::runtime_error(after)\n") << "the scopes are closed";

  const std::string left = RecordOfThrown([] {
    WithContext("SCRIPT_LINE", "story [3]", [] {
      WithContext("DATA_FILE", "image/back/bg.png", [] { throw std::logic_error("decode"); });
    });
  });
  EXPECT_EQ(left, "ERROR: std::logic_error(decode)\n\tDATA_FILE: image/back/bg.png\n\tSCRIPT_LINE: story [3]\n");

  // The same label twice, an empty value and a label of the error's own: the
  // innermost value once, nothing empty, the own line alone.
  const std::string kept = RecordOfThrown([] {
    WithContext("SCRIPT_LINE", "outer [1]", [] {
      WithContext("DATA_FILE", "", [] { WithContext("SCRIPT_LINE", "inner [2]", [] { throw std::runtime_error("x"); }); });
    });
  });
  EXPECT_EQ(kept, "ERROR: std::runtime_error(x)\n\tSCRIPT_LINE: inner [2]\n");
  const std::string own = RecordOfThrown([] { WithContext("SCRIPT_LINE", "s [9]", [] { throw placed_error(); }); });
  EXPECT_EQ(own, "ERROR: (anonymous namespace)::placed_error(placed)\n\tSCRIPT_LINE: own [1]\n");
}

// The lines belong to the one exception that left the scope: kept through an
// exception pointer, never given to another error, and gone with the scope.
TEST(ErrorContext, LinesStayWithTheirException) {
  std::exception_ptr kept;
  try {
    WithContext("DATA_FILE", "a.png", [] { throw std::runtime_error("first"); });
  } catch (...) {
    kept = std::current_exception();
  }
  try {
    throw std::runtime_error("second");
  } catch (const std::exception& e) {
    EXPECT_EQ(Record(e), "ERROR: std::runtime_error(second)\n");
  }
  try {
    std::rethrow_exception(kept);
  } catch (const std::exception& e) {
    EXPECT_EQ(Record(e), "ERROR: std::runtime_error(first)\n\tDATA_FILE: a.png\n");
  }
  // What WithContext returns passes through; no exception, no line.
  EXPECT_EQ(WithContext("DATA_FILE", "b.png", [] { return 7; }), 7);
  // Not a std::exception: passed on untouched.
  EXPECT_THROW(WithContext("DATA_FILE", "c.png", [] { throw 5; }), int);
}

}  // namespace
