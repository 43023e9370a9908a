#pragma once
// A window for tests that read pages through the game's own reading state:
// it clicks on every other input step and notes the page on screen at each
// click (the newest backlog entry: a page enters it as it opens); it quits
// after 100 steps.
#include <ostream>
#include <string>
#include <vector>

#include "core/ScriptedWindow.h"
#include "data/LogData.h"

// The backlog's entries, oldest first.
inline std::vector<message_t> BacklogMessages() {
  std::vector<message_t> messages;
  for (int i = 0; i < cLogData::Instance()->Count(); ++i) {
    message_t m;
    cLogData::Instance()->Get(i, m);
    messages.push_back(m);
  }
  return messages;
}

// How a test failure shows a message.
inline void PrintTo(const message_t& m, std::ostream* os) {
  *os << m.name << ':' << m.voice << ':' << m.code << " \"" << m.text << '"';
}

class PageClicker : public cScriptedWindow {
public:
  bool Pump() override {
    if (PumpCount() >= 100) return false;
    const bool click = PumpCount() % 2 == 1;
    Add(click ? frame_t{KEY_LBUTTON_DOWN, 400, 100} : frame_t{});
    if (click && (clicked.empty() || clicked.back() != Newest())) clicked.push_back(Newest());
    return cScriptedWindow::Pump();
  }
  std::vector<std::string> clicked;  // each page once, however many clicks it took

private:
  static std::string Newest() {
    const std::vector<message_t> messages = BacklogMessages();
    return messages.empty() ? std::string() : messages.back().text;
  }
};
