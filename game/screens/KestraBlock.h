#pragma once
#include <string>
#include <vector>

#include "data/Message.h"

// The reader of the "kestra" block's lines (see cKestraMode): headers,
// options and statement texts, without the scene work of BASE and MODE.
struct cKestraBlock {
  struct data_t : message_t {
    std::string image;  // IMG: picture of scene layer 1, empty to empty it
    std::string hit;    // HIT: the keyword variable that breaks the statement
  };
  // What a line was; BASE has dropped the statements and left its value in
  // `base`, MODE has set `noCancel`.
  enum eLine { IGNORED, HEADER, OPTION, TEXT, BASE, MODE };

  eLine Add(const std::string& line);

  data_t current;                // gathered for the next statement
  std::vector<data_t> statements;
  std::string bgm;
  std::string cutIn;
  std::string base;
  bool noCancel = false;
};
