// Reads the input as one record of a save slot, the first byte picking which:
// even, the per-save variables "ParamData"; odd, the backlog "LogData". Bad
// records may only raise std::runtime_error and change nothing. A record that
// reads replaces the game's: variables written, read back and written again
// give the same bytes; the backlog keeps at most 100 entries, each readable.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

#include "LogFolder.h"
#include "data/GameParam.h"
#include "data/LogData.h"
#include "stream/StreamBuffer.h"
#include "stream/StreamMemory.h"

namespace {

std::vector<unsigned char> Written(const std::function<void(sdk::stream::stream_out&)>& save) {
  sdk::stream::buffer_io out;
  save(out);
  return out.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::OpenLogInTempFolder("kestra-records-fuzz");
  if (size == 0) return 0;
  sdk::stream::memory_in in(data + 1, static_cast<int>(size - 1));
  std::function<void(sdk::stream::stream_out&)> save;
  std::function<void(sdk::stream::stream_in&)> load;
  if (data[0] & 1) {
    save = [](sdk::stream::stream_out& out) { cLogData::Instance()->Save(out); };
    load = [](sdk::stream::stream_in& in) { cLogData::Instance()->Load(in); };
  } else {
    save = [](sdk::stream::stream_out& out) { cGameParam::Instance()->Save(out); };
    load = [](sdk::stream::stream_in& in) { cGameParam::Instance()->Load(in); };
  }
  const std::vector<unsigned char> before = Written(save);
  try {
    load(in);
  } catch (const std::runtime_error&) {
    if (Written(save) != before) std::abort();  // a refused record changes nothing
  }
  if (data[0] & 1) {
    // The newest entry is never written, so the backlog does not round-trip.
    cLogData* log = cLogData::Instance();
    if (log->Count() > cLogData::kMaxEntries) std::abort();
    for (int i = 0; i < log->Count(); ++i) {
      message_t m;
      log->Get(i, m);
    }
    return 0;
  }
  sdk::stream::buffer_io first;
  save(first);
  first.SetPos(0);
  load(first);
  if (Written(save) != first.bytes) std::abort();
  return 0;
}
