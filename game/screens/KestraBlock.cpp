/*
 * Sorts each line of a block into an eLine kind and updates the block's fields. A line with ':' is
 * a statement header, a line with '=' is an option, and any other non-empty line completes a
 * statement. The checks run in that order, so a line holding both ':' and '=' is a header.
 */
#include "screens/KestraBlock.h"

#include "strings/Strings.h"

cKestraBlock::eLine cKestraBlock::Add(const std::string& line) {
  if (line.find(':') != std::string::npos) {
    const std::vector<std::string> pieces = sdk::strings::Split(line, ":");
    // Missing pieces read as empty: "A:v01" gives name "A", voice "v01" and code "".
    const auto piece = [&pieces](size_t i) { return i < pieces.size() ? pieces[i] : std::string(); };
    current.name = piece(0);
    current.voice = piece(1);
    current.code = piece(2);
    current.text.clear();
    return HEADER;
  }
  if (line.find('=') != std::string::npos) {
    const std::vector<std::string> pieces = sdk::strings::Split(line, "=");
    // Fewer than two pieces leaves no value to set.
    if (pieces.size() < 2) return IGNORED;
    const std::string& key = pieces[0];
    const std::string& value = pieces[1];
    if (sdk::strings::EqualsNoCase(key, "IMG")) {
      current.image = value;
    } else if (sdk::strings::EqualsNoCase(key, "HIT")) {
      current.hit = value;
    } else if (sdk::strings::EqualsNoCase(key, "CUTIN")) {
      cutIn = value;
    } else if (sdk::strings::EqualsNoCase(key, "BGM")) {
      bgm = value;
    } else if (sdk::strings::EqualsNoCase(key, "MODE")) {
      noCancel = sdk::strings::EqualsNoCase(value, "NoCancel");
      return MODE;
    } else if (sdk::strings::EqualsNoCase(key, "BASE")) {
      base = value;
      statements.clear();
      return BASE;
    } else {
      return IGNORED;
    }
    // IMG and HIT set the statement being gathered, while CUTIN and BGM apply to the whole block.
    return OPTION;
  }
  if (line.empty()) return IGNORED;
  current.text = line;
  // The text completes the statement, which is stored with the header and options gathered since
  // the last one; current then starts empty.
  statements.push_back(current);
  current = data_t();
  return TEXT;
}
