#pragma once
#include <string>

// One message of the message window and the backlog.
struct message_t {
  std::string name;   // speaker name
  std::string code;   // character code
  std::string voice;  // voice file name
  std::string text;   // lines joined by "\n"
  bool operator==(const message_t&) const = default;
};
