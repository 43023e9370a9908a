// Reads the input as a save file and restores the game from it: every block
// is decoded, and only a file that decodes whole is applied. Whatever was
// restored is then saved again. Bad files must end in caught exceptions, with
// memory and time bounded by the input.
#include <cstdint>
#include <stdexcept>

#include "LogFolder.h"
#include "SaveFuzz.h"
#include "data/GameParam.h"
#include "data/GameSaveImpl.h"
#include "data/LogData.h"
#include "stream/StreamMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::OpenLogInTempFolder("kestra-save-fuzz");
  static cGameSave::impl* save = [] {
    fuzzing::LinkRecords();
    return new cGameSave::impl("unused");
  }();
  sdk::stream::memory_in in(size ? data : nullptr, static_cast<int>(size));
  save_blocks_t blocks;
  try {
    cGameSave::impl::ReadBlocks(in, blocks);
    save->Restore(blocks);
    save->Snapshot();
    sdk::stream::buffer_io out;
    cGameParam::Instance()->Save(out);
    cLogData::Instance()->Save(out);
  } catch (const std::exception&) {
  }
  return 0;
}
