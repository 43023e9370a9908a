/*
 * Holds the backlog in a deque capped at kMaxEntries, with a flag telling whether the newest entry
 * came after the turn's start. Add sets the flag, MarkTurnStart clears it, and Save leaves that
 * entry out while it is set. Decode parses into a separate deque and returns a closure that swaps
 * it in, so a failed parse leaves the store untouched.
 */
#include "data/LogData.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

#include "stream/Stream.h"

namespace {
const char* const kTag = "LogData";
}

class cLogData::impl : public cLogData {
public:
  void Clear() override {
    messages.clear();
    newestInTurn = false;
  }

  void Add(const message_t& message) override {
    if (message.text.empty()) return;
    message_t copy = message;
    // A voice "A01_0001" yields code "A01"; a voice shorter than three bytes gives all of it.
    if (copy.code.empty()) copy.code = copy.voice.substr(0, 3);
    if (!copy.code.empty() && copy.code[0] == 'X') copy.code = "XXX";
    messages.push_back(std::move(copy));
    if (messages.size() > static_cast<size_t>(kMaxEntries)) messages.pop_front();
    newestInTurn = true;
  }

  void MarkTurnStart() override { newestInTurn = false; }

  void Get(int index, message_t& out) override {
    if (index < 0 || index >= Count()) {
      out = message_t();
      return;
    }
    out = messages[static_cast<size_t>(index)];
  }

  int Count() override { return static_cast<int>(messages.size()); }

  void Save(sdk::stream::stream_out& out) override {
    sdk::stream::WriteString(out, kTag);
    // With 5 entries and the newest added this turn, n is 4, so entries 0 to 3 are written and the
    // last is dropped.
    const int32_t n = newestInTurn ? Count() - 1 : Count();
    out.Write(&n, sizeof n);
    for (int32_t i = 0; i < n; ++i) {
      const message_t& m = messages[static_cast<size_t>(i)];
      sdk::stream::WriteString(out, m.name);
      sdk::stream::WriteString(out, m.code);
      sdk::stream::WriteString(out, m.voice);
      sdk::stream::WriteString(out, m.text);
    }
  }

  void Load(sdk::stream::stream_in& in) override { Decode(in)(); }

  std::function<void()> Decode(sdk::stream::stream_in& in) override {
    if (sdk::stream::ReadString(in) != kTag) throw std::runtime_error("cLogData::impl::Load:101");
    auto read = std::make_shared<std::deque<message_t>>();
    int32_t n = 0;
    in.Read(&n, sizeof n);
    // Each entry takes at least its four length bytes, so the stream bounds
    // the loop; entries beyond the store's size drop the oldest.
    for (int32_t i = 0; i < n; ++i) {
      message_t m;
      m.name = sdk::stream::ReadString(in);
      m.code = sdk::stream::ReadString(in);
      m.voice = sdk::stream::ReadString(in);
      m.text = sdk::stream::ReadString(in);
      // Entries after the first empty text are left unread in the stream.
      if (m.text.empty()) break;
      read->push_back(std::move(m));
      if (read->size() > static_cast<size_t>(kMaxEntries)) read->pop_front();
    }
    // The flag is cleared because every loaded entry is older than the turn a load resumes.
    return [this, read] {
      messages.swap(*read);
      newestInTurn = false;
    };
  }

  std::deque<message_t> messages;
  // The newest entry came after the turn's snapshot.
  bool newestInTurn = false;
};

cLogData* cLogData::Instance() {
  static impl store;
  return &store;
}
