#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "sound/SilentSound.h"

// Notes every sound started as "channel:name"; a channel can be made to fail.
class SoundLog : public cSilentSound {
public:
  void Play(eSoundChannel channel, const char* name, bool) override {
    calls.push_back(std::to_string(channel) + ":" + name);
    if (channel == failChannel) throw std::runtime_error("SoundLog::Play");
  }
  // The calls since the last Take, joined by blanks; forgets them.
  std::string Take() {
    std::string joined;
    for (const std::string& call : calls) {
      if (!joined.empty()) joined += ' ';
      joined += call;
    }
    calls.clear();
    return joined;
  }
  std::vector<std::string> calls;
  int failChannel = -1;
};
