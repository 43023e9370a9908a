// Writes the seed corpora of the save-file fuzz targets into the given
// folder: <folder>/file (whole save files) and <folder>/info ("SaveInfo"
// blocks), each a valid one and damaged copies.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "SaveFuzz.h"
#include "data/GameParam.h"
#include "data/GameSaveImpl.h"
#include "data/LogData.h"
#include "data/SaveData.h"
#include "sound/SoundAction.h"

namespace fs = std::filesystem;

namespace {

// Builds one save's blocks from the game's records (save info, variables, the made-up engine's
// state, images, sounds, backlog), packs them with PackBlocks and writes the file with damaged
// copies: cut in half, four bytes at offset 22 set to all ones, last byte changed, and an image
// block that is too short. It then writes the info block alone, cut and retagged. LinkRecords must
// run before any block is saved.
void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Text(const sdk::stream::buffer_io& io) { return std::string(io.bytes.begin(), io.bytes.end()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_save_seeds <folder>\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out / "file");
  fs::create_directories(out / "info");
  // The script block below is written by the fuzz engine, so the records are wired to it before
  // anything is saved.
  fuzzing::LinkRecords();

  cSaveData info;
  info.chapter = "chapter";
  info.Stamp(0);
  info.thumbnail = sdk::graphic::Image(3, 12, 9);
  for (int i = 0; i < info.thumbnail.Size(); ++i) info.thumbnail.Data()[i] = static_cast<unsigned char>(i * 7);
  info.memoriesSeen[2] = true;
  info.keywordCount = 5;

  save_blocks_t blocks;
  info.Save(blocks[BLOCK_INFO]);
  cGameParam::Instance()->Save(blocks[BLOCK_PARAM]);
  // Both names are at most eight characters, so SaveEngine::LoadScript gives them script text
  // instead of throwing.
  fuzzing::Engine().Load("main");
  fuzzing::Engine().Call("sub");
  fuzzing::Engine().SaveState(blocks[BLOCK_SCRIPT]);
  cImageView::Instance()->Save(blocks[BLOCK_IMAGE]);
  sdk::stream::WriteString(blocks[BLOCK_SOUND], "SoundData");
  for (const char* name : {"bgm", "", "rain"}) {
    sdk::stream::WriteString(blocks[BLOCK_SOUND], name);
    blocks[BLOCK_SOUND].Write("\x50\0\0\0", 4);
  }
  cLogData::Instance()->Add({"mei", "MEI", "v01", "first"});
  cLogData::Instance()->Add({"ken", "", "", "second"});
  cLogData::Instance()->Add({"", "", "", "newest"});
  cLogData::Instance()->Save(blocks[BLOCK_LOG]);

  const std::vector<unsigned char> packed = cGameSave::impl::PackBlocks(blocks);
  const std::string file(packed.begin(), packed.end());
  Write(out / "file" / "valid.sav", file);
  // Integer halving: a 301-byte file keeps its first 150 bytes.
  Write(out / "file" / "cut.sav", file.substr(0, file.size() / 2));
  std::string huge = file;
  huge.replace(22, 4, "\xff\xff\xff\xff");
  Write(out / "file" / "huge_length.sav", huge);
  // Only the final byte changes, so the file keeps its length.
  Write(out / "file" / "closing_tag.sav", file.substr(0, file.size() - 1) + "x");
  sdk::stream::buffer_io visual;
  sdk::stream::WriteString(visual, "ImageData");
  sdk::stream::WriteString(visual, "black");
  // Only the image block is replaced, with a shorter one holding just two strings; the other
  // blocks are packed again unchanged.
  blocks[BLOCK_IMAGE].bytes = visual.bytes;
  const std::vector<unsigned char> cutImage = cGameSave::impl::PackBlocks(blocks);
  Write(out / "file" / "short_image.sav", std::string(cutImage.begin(), cutImage.end()));

  const std::string block = Text(blocks[BLOCK_INFO]);
  Write(out / "info" / "valid.bin", block);
  Write(out / "info" / "cut.bin", block.substr(0, block.size() - 10));
  std::string tag = block;
  // rfind picks the last "SaveInfo" in the block, and the replacement has the same length, so only
  // the tag's text differs.
  tag.replace(tag.rfind("SaveInfo"), 8, "Saveinfo");
  Write(out / "info" / "other_tag.bin", tag);
  return 0;
}
