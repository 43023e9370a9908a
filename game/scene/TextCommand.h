#pragma once

// The script word "font": the text height of the next message.
//   font [big|small ...]   starts from 22; each "big" adds half, each
//                          "small" takes a quarter off (both truncating);
//                          keywords ignore ASCII case, other tokens are
//                          ignored. The height lasts until the message
//                          window's Clear at the end of the next page.
class cTextCommand {
public:
  class impl;

  // The process-wide command object, built on first use; building it
  // registers the word "font".
  static cTextCommand& Instance();

  virtual ~cTextCommand() = default;
};
