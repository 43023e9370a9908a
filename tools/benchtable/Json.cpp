#include "Json.h"

#include <cstdlib>
#include <stdexcept>

namespace benchtable {
namespace {

class Parser {
public:
  explicit Parser(const std::string& text) : s_(text) {}

  JsonValue Document() {
    JsonValue v = Value(0);
    Space();
    // Without this check, anything after the first value, such as a second document, would be
    // silently ignored.
    if (i_ != s_.size()) Fail("text after the document");
    return v;
  }

private:
  [[noreturn]] void Fail(const char* what) const {
    throw std::runtime_error("JSON: " + std::string(what) + " at byte " + std::to_string(i_));
  }
  void Space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  // Skips white space first, so punctuation may follow blanks; Word does not skip and relies on
  // Value having called Space.
  bool Take(char c) {
    Space();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) Fail("unexpected character");
  }
  bool Word(const char* w) {
    const std::string word(w);
    // Value has already checked that i_ is inside the text, so compare cannot throw; near the end
    // it compares the shorter tail and simply fails.
    if (s_.compare(i_, word.size(), word) != 0) return false;
    i_ += word.size();
    return true;
  }

  JsonValue Value(int depth) {
    // Each object or array level adds one, so 257 nested brackets are refused instead of recursing
    // without bound.
    if (depth > 256) Fail("nesting too deep");
    Space();
    if (i_ >= s_.size()) Fail("unexpected end");
    JsonValue v;
    const char c = s_[i_];
    if (c == '{') {
      ++i_;
      v.kind = JsonValue::Object;
      // Handles the empty object; otherwise the loop below would demand a key.
      if (Take('}')) return v;
      do {
        Space();
        // String needs the quote at the exact index, hence the Space before it.
        std::string key = String();
        Expect(':');
        // Duplicate keys are all kept in file order; Find returns the first of them.
        v.members.emplace_back(std::move(key), Value(depth + 1));
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      ++i_;
      v.kind = JsonValue::Array;
      if (Take(']')) return v;
      do v.items.push_back(Value(depth + 1));
      while (Take(','));
      Expect(']');
    } else if (c == '"') {
      v.kind = JsonValue::String;
      v.text = String();
    } else if (Word("true")) {
      v.kind = JsonValue::Bool;
      v.boolean = true;
    } else if (Word("false")) {
      v.kind = JsonValue::Bool;
    } else if (Word("null")) {
    } else {
      // Any other byte is tried as a number, so an unknown word fails with "bad number".
      v.kind = JsonValue::Number;
      v.number = Number();
    }
    return v;
  }

  double Number() {
    const std::size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    auto digits = [&] {
      const std::size_t from = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      return i_ > from;
    };
    if (!digits()) Fail("bad number");
    // The comma expression consumes the dot and then requires digits, so "1." fails while "1" and
    // "1.5" pass.
    if (i_ < s_.size() && s_[i_] == '.' && (++i_, !digits())) Fail("bad number");
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!digits()) Fail("bad number");
    }
    // strtod sees only the span checked above, e.g. "-1.5e3" gives -1500.
    return std::strtod(s_.substr(start, i_ - start).c_str(), nullptr);
  }

  // A string at the current byte, its escapes decoded (\u as UTF-8).
  std::string String() {
    if (i_ >= s_.size() || s_[i_] != '"') Fail("expected a string");
    ++i_;
    std::string out;
    while (true) {
      if (i_ >= s_.size()) Fail("unterminated string");
      const char c = s_[i_++];
      if (c == '"') return out;
      // Raw bytes below 0x20 must be escaped, so a literal newline inside a string is refused.
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) Fail("unterminated string");
      const char e = s_[i_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': Utf8(Hex4(), out); break;
        default: Fail("bad escape");
      }
    }
  }
  unsigned Hex4() {
    // Ensures four bytes remain before any of them is read.
    if (i_ + 4 > s_.size()) Fail("bad escape");
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_++];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') v |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') v |= static_cast<unsigned>(h - 'A' + 10);
      else Fail("bad escape");
    }
    return v;
  }
  // Unpaired surrogates become U+FFFD.
  void Utf8(unsigned cp, std::string& out) {
    if (cp >= 0xD800 && cp <= 0xDBFF && s_.compare(i_, 2, "\\u") == 0) {
      const std::size_t back = i_;
      i_ += 2;
      const unsigned low = Hex4();
      if (low >= 0xDC00 && low <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      else i_ = back;
    }
    // Lone halves, and high halves that found no partner, land here.
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    // Picks 1 to 4 bytes by range, e.g. U+00E9 becomes 0xC3 0xA9.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  const std::string& s_;
  std::size_t i_ = 0;
};

}  // namespace

// Linear scan in member order, so the first of duplicate keys wins.
const JsonValue* JsonValue::Find(const std::string& key) const {
  if (kind != Object) return nullptr;
  for (const auto& m : members)
    if (m.first == key) return &m.second;
  return nullptr;
}

JsonValue ParseJson(const std::string& text) { return Parser(text).Document(); }

}  // namespace benchtable
