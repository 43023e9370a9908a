#pragma once
// A small JSON reader: enough for the result files of Google Benchmark.
// Numbers are doubles; objects keep their members in file order.

#include <string>
#include <utility>
#include <vector>

namespace benchtable {

struct JsonValue {
  enum Kind { Null, Bool, Number, String, Array, Object };
  // User-provided: clang 14 cannot judge the implicit one while a member
  // holds pairs of this incomplete type.
  JsonValue() {}
  Kind kind = Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;                            // Array
  std::vector<std::pair<std::string, JsonValue>> members;  // Object

  // The member `key` of an object; null when absent or not an object.
  const JsonValue* Find(const std::string& key) const;
};

// Parses one JSON document (white space around it allowed). Malformed text
// throws std::runtime_error naming the byte offset; nesting deeper than 256
// levels is refused the same way.
JsonValue ParseJson(const std::string& text);

}  // namespace benchtable
