// kestra-samplegen <scripts> <out>
// Builds the data tree of the sample game in <out>: the scripts and tables of
// <scripts> (UTF-8, converted to CP936, same relative paths) and every picture
// and frame set, drawn here, and the sounds, synthesised here. The packer then turns the tree into an archive.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <cctype>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "Art.h"
#include "DemoArt.h"
#include "KeywordArt.h"
#include "MngWriter.h"
#include "OggWriter.h"
#include "Rules.h"
#include "SaveArt.h"
#include "ScreenArt.h"
#include "Sounds.h"
#include "TestSounds.h"
#include "TextConvert.h"
#include "TitleArt.h"
#include "graphic/ImageCodec.h"
#include "stream/StreamBuffer.h"

namespace fs = std::filesystem;

namespace {

// Writes bytes under a temporary name and renames it over path.
void WriteFile(const fs::path& path, const void* data, std::size_t size) {
  // Creates every missing parent folder first, and keeps the temporary file beside the target so
  // that the final rename stays within one folder.
  fs::create_directories(path.parent_path());
  // The temporary name is the full target name plus ".tmp", e.g. "image/back/x.png" becomes
  // "image/back/x.png.tmp".
  fs::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Flushes before the state check, so a failure while writing buffered bytes is caught here and
    // not lost when the stream closes.
    out.flush();
    // On failure the partial temporary file is removed and the run aborts, leaving any file
    // already at path as it was.
    if (!out) {
      out.close();
      std::error_code ignored;
      fs::remove(temp, ignored);
      throw std::runtime_error("cannot write " + path.string());
    }
  }
  // fs::rename replaces an existing file at path, so a rerun overwrites earlier output with a
  // complete file.
  fs::rename(temp, path);
}

// Encodes the image into an in-memory buffer with sdk::graphic::Save, then writes those bytes
// through WriteFile.
void WritePng(const fs::path& path, const sdk::graphic::Image& image) {
  sdk::stream::buffer_io png;
  sdk::graphic::Save(image, png);
  WriteFile(path, png.bytes.data(), png.bytes.size());
}

// Creates the parent folder before handing the path, the frame size and the layers to
// mng::WriteMngFile.
void WriteFrameSet(const fs::path& path, int width, int height, const std::vector<sdk::graphic::ImageSet>& layers) {
  fs::create_directories(path.parent_path());
  mng::WriteMngFile(path, width, height, layers);
}

// Reads the whole file in binary mode, so its bytes reach the converter unchanged.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened sets failbit without eofbit, so it throws instead of returning
  // empty text.
  if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + path.string());
  return text;
}

// Every *.txt below the scripts folder, converted, at the same relative path.
void CopyScripts(const fs::path& scripts, const fs::path& out) {
  // Counts the copied scripts so that a scripts folder holding no files fails below.
  int count = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scripts)) {
    // The recursive iterator descends into folders by itself, so only their entries are handled.
    if (entry.is_directory()) continue;
    const fs::path relative = fs::relative(entry.path(), scripts);
    // Any file that is not a regular .txt file aborts the whole run, not just that file.
    if (!entry.is_regular_file() || entry.path().extension() != ".txt")
      throw std::runtime_error("not a .txt file: " + entry.path().string());
    // A file lying directly in the scripts folder has an empty parent path: "a.txt" is refused,
    // while "system/a.txt" is accepted.
    if (relative.parent_path().empty())
      throw std::runtime_error("a script outside every data folder: " + entry.path().string());
    // The converter also receives the relative path in generic form with forward slashes, e.g.
    // "system/sys_keywords.txt".
    const std::string text = samplegen::Utf8ToCp936(ReadFile(entry.path()), relative.generic_string());
    // A script that is empty after conversion is rejected.
    if (text.empty()) throw std::runtime_error("empty file: " + entry.path().string());
    WriteFile(out / relative, text.data(), text.size());
    ++count;
  }
  if (count == 0) throw std::runtime_error("no scripts in " + scripts.string());
}

// Scripts are copied first, so a bad script stops the run before any picture or sound is made. Any
// later exception stops generation, and the files already written stay in place.
void Generate(const fs::path& scripts, const fs::path& out) {
  using namespace samplegen;
  CopyScripts(scripts, out);

  for (const std::string& name : BackgroundNames()) WritePng(out / "image/back" / (name + ".png"), MakeBackground(name));
  // Writes four actor pictures: mei1a, mei2a, ken1a and ken2a, each with a .png extension.
  for (const char* who : {"mei", "ken"})
    for (int expression : {1, 2})
      WritePng(out / "image/actor" / (who + std::to_string(expression) + "a.png"), MakeActor(who, expression));
  for (const std::string& name : RuleNames()) WritePng(out / "image/mask" / (name + ".png"), MakeRule(name));

  const fs::path system = out / "system";
  WritePng(system / "filter_b.png", MakeFilter('b'));
  WritePng(system / "filter_c.png", MakeFilter('c'));
  // Screen-sized frame sets use kScreenWidth by kScreenHeight, while the three indicators are
  // kIndicatorSize squares.
  WriteFrameSet(system / "msg_box.mng", kScreenWidth, kScreenHeight, MakeMessageBox());
  WriteFrameSet(system / "sys_msg_wait.mng", kIndicatorSize, kIndicatorSize, MakeWaitIndicator());
  WriteFrameSet(system / "sys_msg_skip.mng", kIndicatorSize, kIndicatorSize, MakeSkipIndicator());
  WriteFrameSet(system / "sys_msg_auto.mng", kIndicatorSize, kIndicatorSize, MakeAutoIndicator());
  WriteFrameSet(system / "sys_shortcut.mng", kScreenWidth, kScreenHeight, MakeShortcuts());
  WriteFrameSet(system / "sys_select.mng", kScreenWidth, kScreenHeight, MakeSelect());
  WriteFrameSet(system / "sys_menu.mng", kScreenWidth, kScreenHeight, MakeMenu());
  WriteFrameSet(system / "sys_log_base.mng", kScreenWidth, kScreenHeight, MakeLogBase());
  WriteFrameSet(system / "sys_log_box.mng", kScreenWidth, kScreenHeight, MakeLogBox());
  WriteFrameSet(system / "sys_log_icon.mng", kScreenWidth, kScreenHeight, MakeLogIcons());

  // Sounds from MakeSounds arrive already encoded and are written byte for byte.
  for (const sound_file_t& sound : MakeSounds()) WriteFile(out / sound.path, sound.bytes.data(), sound.bytes.size());
  for (const test_sound_t& sound : MakeTestSounds()) {
    // Test sounds are raw samples, encoded here as one channel at 44100 Hz.
    const std::vector<unsigned char> ogg = ogg::EncodeVorbis(sound.pcm, 1, 44100);
    WriteFile(out / sound.path, ogg.data(), ogg.size());
  }

  // The logo, the ending roll, the date notice and the character viewer.
  WriteFrameSet(system / "tarvo_logo.mng", kScreenWidth, kScreenHeight, MakeLogo());
  WriteFrameSet(system / "sys_ending2.mng", kScreenWidth, kScreenHeight, MakeEndingPictures());
  WriteFrameSet(system / "sys_ending.mng", kScreenWidth, kScreenHeight, MakeEndingRoll());
  WriteFrameSet(system / "sys_date.mng", kScreenWidth, kScreenHeight, MakeDateNotice());
  WriteFrameSet(system / "sys_actors.mng", kScreenWidth, kScreenHeight, MakeActorsScreen());
  // Each viewer picture pairs a file name with its image and goes into the same folder as the
  // actor pictures.
  for (const auto& picture : MakeViewerPictures())
    WritePng(out / "image/actor" / (picture.first + ".png"), picture.second);
  for (const demo_sound_t& sound : MakeDemoSounds()) {
    // Demo sounds carry their own sample rate instead of the fixed 44100 Hz.
    const std::vector<unsigned char> ogg = ogg::EncodeVorbis(sound.pcm, 1, sound.rate);
    WriteFile(out / sound.path, ogg.data(), ogg.size());
  }

  // Save and load screen.
  WriteFrameSet(system / "sys_file_save.mng", kScreenWidth, kScreenHeight, MakeFilePage(true));
  WriteFrameSet(system / "sys_file_load.mng", kScreenWidth, kScreenHeight, MakeFilePage(false));
  WriteFrameSet(system / "sys_file_save_anime.mng", kScreenWidth, kScreenHeight, MakeFileAnime(true));
  WriteFrameSet(system / "sys_file_load_anime.mng", kScreenWidth, kScreenHeight, MakeFileAnime(false));
  WritePng(system / "sys_file_base.png", MakeFileCover());

  // Title menu, map and galleries.
  WriteFrameSet(system / "sys_title.mng", kScreenWidth, kScreenHeight, MakeTitle());
  WriteFrameSet(system / "sys_title_star.mng", kScreenWidth, kScreenHeight, MakeTitleStar());
  WriteFrameSet(system / "sys_map.mng", kScreenWidth, kScreenHeight, MakeMap());
  WriteFrameSet(system / "sys_map_icon.mng", kScreenWidth, kScreenHeight, MakeMapIcons());
  // Each gallery picture names its own folder below out.
  for (const gallery_picture_t& picture : MakeGalleryPictures())
    WritePng(out / picture.folder / (picture.name + ".png"), picture.image);
  WriteFrameSet(system / "sys_cg.mng", kScreenWidth, kScreenHeight, MakeCgGallery());
  WriteFrameSet(system / "sys_cg_thumb.mng", kScreenWidth, kScreenHeight, MakeCgThumbs());
  WriteFrameSet(system / "sys_bgm.mng", kScreenWidth, kScreenHeight, MakeBgmGallery());
  WriteFrameSet(system / "sys_bgm_rows.mng", kScreenWidth, kScreenHeight, MakeBgmRows());
  WriteFrameSet(system / "sys_bgm_pics.mng", kScreenWidth, kScreenHeight, MakeBgmPictures());
  // Music tracks, like the sounds above, arrive already encoded.
  for (const sound_file_t& track : MakeTracks()) WriteFile(out / track.path, track.bytes.data(), track.bytes.size());

  // Keywords, memories and the mini game: the lists' icons and labels follow
  // the names of the tables "sys_keywords.txt" and "sys_memories.txt".
  {
    // Reads the table from the source scripts folder, not from the converted copy under out.
    const auto items = [&scripts](const char* table) {
      std::vector<item_t> list;
      std::istringstream lines(ReadFile(scripts / "system" / table));
      for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        // Blank lines yield no word and are skipped; only the first word of a line is used.
        if (!(words >> name)) continue;
        // The label is the text after the first underscore, upper-cased: "kw_river_bend" gives
        // "RIVER_BEND". Without an underscore, find returns npos, and npos + 1 wraps to 0, so the
        // whole name is used.
        std::string label = name.substr(name.find('_') + 1);
        for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        list.emplace_back(name, label);
      }
      return list;
    };
    // Both lists keep the order of their table lines, and that order is passed on to the icon and
    // label makers.
    const std::vector<item_t> keywords = items("sys_keywords.txt"), memories = items("sys_memories.txt");
    WriteFrameSet(system / "sys_keyword_list.mng", kScreenWidth, kScreenHeight, MakeKeywordList());
    // Keyword and memory icons differ only in the colour and flag passed here; the labels come
    // from the same item lists.
    WriteFrameSet(system / "sys_keyword_icon.mng", kScreenWidth, kScreenHeight, MakeItemIcons(keywords, 0x50a0ff, false));
    WriteFrameSet(system / "sys_keyword_label.mng", kScreenWidth, kScreenHeight, MakeItemLabels(keywords));
    WriteFrameSet(system / "sys_keyword_get.mng", kScreenWidth, kScreenHeight, MakeNotice("NEW KEYWORD"));
    WriteFrameSet(system / "sys_memory_list.mng", kScreenWidth, kScreenHeight, MakeMemoryList());
    WriteFrameSet(system / "sys_memory_icon.mng", kScreenWidth, kScreenHeight, MakeItemIcons(memories, 0xff9060, true));
    WriteFrameSet(system / "sys_memory_label.mng", kScreenWidth, kScreenHeight, MakeItemLabels(memories));
    WriteFrameSet(system / "sys_memory_get.mng", kScreenWidth, kScreenHeight, MakeNotice("NEW MEMORY"));
    WriteFrameSet(system / "sys_kestra.mng", kScreenWidth, kScreenHeight, MakeKestraFrames());
    for (const picture_t& picture : MakeKestraPictures()) WritePng(system / (picture.name + ".png"), picture.image);
    // Each Kestra sound is a name and raw samples, encoded as mono 44100 Hz Vorbis into sound/se.
    for (const auto& [name, pcm] : MakeKestraSounds()) {
      const std::vector<unsigned char> ogg = ogg::EncodeVorbis(pcm, 1, 44100);
      WriteFile(out / "sound/se" / (name + ".ogg"), ogg.data(), ogg.size());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly two arguments are accepted; a wrong count prints the usage line and exits with status
  // 2.
  if (argc != 3) {
    std::fprintf(stderr, "usage: kestra-samplegen <scripts> <out>\n");
    return 2;
  }
  try {
    // Only the scripts folder must already exist; out and its subfolders are created as files are
    // written.
    if (!fs::is_directory(argv[1])) throw std::runtime_error(std::string("no scripts folder ") + argv[1]);
    Generate(argv[1], argv[2]);
  } catch (const std::exception& e) {
    // Every error surfaces here as one message, with exit status 1.
    std::fprintf(stderr, "kestra-samplegen: %s\n", e.what());
    return 1;
  }
  return 0;
}
