// The sample game's archive holds what the engine reads at start and what its
// scripts name, in the forms the engine expects.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "graphic/ImageCodec.h"
#include "pack/PackStorage.h"
#include "script/ScriptData.h"
#include "strings/Strings.h"

namespace {

using sdk::graphic::Image;
using sdk::graphic::ImageSet;

// Fixture whose static setup opens the archive once for the whole suite; every helper below
// dereferences s_storage, so it relies on SetUpTestSuite having run and left a storage in place.
class SampleData : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // An empty data folder, so that no loose file stands in for an entry.
    char tmpl[] = "/tmp/kestra_sample_XXXXXX";
    // mkdtemp fills in the X characters of tmpl in place and returns null on failure; ASSERT_NE in
    // a static void function only returns from this setup.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    s_loose = tmpl;
    // The data folder is set to the new empty directory before the storage is created and the
    // archive added.
    sdk::pack::PackStorage::SetDataFolder(s_loose);
    s_storage = new sdk::pack::PackStorage;
    // KESTRA_BINARY_DIR is joined to the relative path by literal concatenation at compile time.
    ASSERT_TRUE(s_storage->Add(KESTRA_BINARY_DIR "/game/data/sample.dat"));
  }
  // Undoes the setup: frees the storage, clears the data folder setting and deletes the temporary
  // directory with anything in it.
  static void TearDownTestSuite() {
    delete s_storage;
    s_storage = nullptr;
    sdk::pack::PackStorage::SetDataFolder("");
    std::filesystem::remove_all(s_loose);
  }

  // Reports whether an entry can be opened, taking a runtime_error thrown by Open as "not there"
  // as well as a false result.
  static bool Has(const std::string& dir, const std::string& name) {
    sdk::pack::pack_in in;
    try {
      return s_storage->Open(in, dir.c_str(), name.c_str());
    } catch (const std::runtime_error&) {
      return false;
    }
  }
  // Returns the entry's whole contents as bytes; Open's result is not checked, and an empty entry
  // skips the Read call and yields an empty string.
  static std::string Text(const std::string& dir, const std::string& name) {
    sdk::pack::pack_in in;
    s_storage->Open(in, dir.c_str(), name.c_str());
    std::string text(static_cast<std::size_t>(in.GetSize()), '\0');
    if (!text.empty()) in.Read(text.data(), static_cast<unsigned>(text.size()));
    return text;
  }
  // Decodes an entry into an Image with the graphic codec; no check is made here, so callers test
  // depth, size or IsValid themselves.
  static Image Picture(const std::string& dir, const std::string& name) {
    sdk::pack::pack_in in;
    s_storage->Open(in, dir.c_str(), name.c_str());
    Image image;
    sdk::graphic::Load(image, in);
    return image;
  }
  // Loads every layer of an MNG set from "system" in layer order, pairing each picture with its
  // info; with no loader it records a failure and returns no layers.
  static std::vector<ImageSet> FrameSet(const std::string& name) {
    sdk::pack::pack_in in;
    s_storage->Open(in, "system", name.c_str());
    std::unique_ptr<sdk::graphic::ImageLoader> loader(sdk::graphic::CreateImageLoader(in));
    EXPECT_NE(loader, nullptr) << name;
    std::vector<ImageSet> layers;
    if (!loader) return layers;
    EXPECT_STREQ(loader->Format(), "MNG") << name;
    for (int i = 0; i < loader->LayerCount(); ++i) {
      ImageSet set;
      loader->LayerLoad(i, set.image);
      loader->LayerInfo(i, set.info);
      layers.push_back(set);
    }
    return layers;
  }
  // Returns the last layer with the title, or null when none matches; the pointer points into
  // layers, so it is valid only while that vector lives.
  static const ImageSet* Find(const std::vector<ImageSet>& layers, const std::string& title) {
    const ImageSet* found = nullptr;
    for (const ImageSet& layer : layers)
      if (layer.info.title == title) found = &layer;  // the later one counts
    return found;
  }

  static std::string s_loose;
  static sdk::pack::PackStorage* s_storage;
};
std::string SampleData::s_loose;
sdk::pack::PackStorage* SampleData::s_storage = nullptr;

// The game core's rule: these prefixes come from "system", the rest from "script".
std::string ScriptFolder(const std::string& name) {
  // Case-insensitive prefix test, so "map01" and "Sys_menu" go to "system" while "story01" goes to
  // "script".
  auto starts = [&](const char* p) { return strncasecmp(name.c_str(), p, std::strlen(p)) == 0; };
  return (starts("_") || starts("KK") || starts("MAP") || starts("SYS") || starts("ROOM")) ? "system" : "script";
}

bool IsLayerKeyword(const std::string& t) {
  static const std::set<std::string> words = {"left", "right", "center", "top",  "bottom", "middle",
                                              "front", "back",  "in",     "out", "soft",   "sharp"};
  // A token counts as a keyword when it is one of the listed words or when its first character is
  // one of "$<>-+[]^_", so "+10" and "[3]" are skipped as well as "left".
  return words.count(t) != 0 || std::string("$<>-+[]^_").find(t[0]) != std::string::npos;
}

TEST_F(SampleData, ScriptsParseAndEveryNamedFileIsPacked) {
  // Walk the scripts from "_init" along load and call, checking each line's names.
  std::set<std::string> colours;
  // Depth-first walk over a stack of script names, starting from "_init".
  std::vector<std::string> pending = {"_init"};
  std::set<std::string> seen;
  int textLines = 0;
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    // A name already seen is skipped, so scripts that load each other still end the walk.
    if (!seen.insert(name).second) continue;
    const std::string folder = ScriptFolder(name);
    ASSERT_TRUE(Has(folder, name + ".txt")) << folder << "/" << name;
    sdk::script::ScriptData script;
    ASSERT_NO_THROW(script.Parse(Text(folder, name + ".txt"))) << name;
    for (int i = 0; i < script.GetSize(); ++i) {
      std::string params = script.Get(i);
      // A line that has a colon but does not start with a dot is a speaker header, as in
      // "mei:mei001:x", which requires voice/mei001.ogg; an empty second field means no voice.
      if (!params.empty() && params[0] != '.' && params.find(':') != std::string::npos) {
        // A speaker header "name:voice:code": its voice file is there.
        const std::vector<std::string> fields = sdk::strings::Split(params, ":");
        if (fields.size() > 1 && !fields[1].empty()) {
          EXPECT_TRUE(Has("voice", fields[1] + ".ogg")) << name << " line " << i + 1 << ": " << fields[1];
        }
      }
      // Only dot commands are checked past this point.
      if (params.empty() || params[0] != '.') continue;
      params.erase(0, 1);
      // The command word is cut from the front of params, and the remaining text is split into
      // arguments.
      const std::string word = sdk::strings::CutToken(params, "\t ");
      const std::string where = name + " line " + std::to_string(i + 1);
      const std::vector<std::string> args = sdk::strings::Split(params, " \t");
      // A dot line with no command word counts as a text line for the total checked at the end.
      if (word.empty()) {
        ++textLines;
      } else if (word == "load" || word == "call") {
        std::string rest = params;
        // Only the part before '#' names the script, so "story02#scene" queues "story02".
        const std::string target = sdk::strings::CutToken(rest, "#");
        if (!target.empty()) pending.push_back(target);
      } else if (word == "bgm" || word == "env" || word == "se") {
        const char* folder = word == "bgm" ? "sound/bgm" : word == "env" ? "sound/env" : "sound/se";
        for (const std::string& arg : args) {
          // Arguments that start with a digit or read loop, once, wait or fade (any case) are
          // options; every other argument must name an .ogg in the folder for its command.
          const bool keyword = std::isdigit(static_cast<unsigned char>(arg[0])) || strcasecmp(arg.c_str(), "loop") == 0 ||
                               strcasecmp(arg.c_str(), "once") == 0 || strcasecmp(arg.c_str(), "wait") == 0 ||
                               strcasecmp(arg.c_str(), "fade") == 0;
          if (!keyword) {
            EXPECT_TRUE(Has(folder, arg + ".ogg")) << where << ": " << arg;
          }
        }
      } else if (word == "wipe" || word == "wipe2" || word == "crush" || word == "crush2") {
        ASSERT_FALSE(args.empty()) << where;
        // The first argument names the transition mask picture.
        EXPECT_TRUE(Has("image/mask", args[0] + ".png")) << where << ": " << args[0];
      } else if (word == "color") {
        ASSERT_EQ(args.size(), 2u) << where;
        // Colour names defined by .color are remembered, so a later .img may name one instead of a
        // picture; this holds only for colours met earlier in the walk.
        colours.insert(args[0]);
      } else if (word == "img") {
        ASSERT_LE(args.size(), 1u) << where;
        if (!args.empty()) {
          EXPECT_TRUE(colours.count(args[0]) || Has("image/visual", args[0] + ".png")) << where;
        }
      } else if (word.size() == 4 && word.compare(0, 3, "img") == 0 && std::isdigit(static_cast<unsigned char>(word[3]))) {
        const int layer = word[3] - '0';
        for (std::string arg : args) {
          if (IsLayerKeyword(arg)) {
            continue;
          } else if (arg[0] == '*') {
            EXPECT_TRUE(Has("image/back", arg.substr(1) + ".png")) << where << ": " << arg;
          } else if (layer == 0) {
            EXPECT_TRUE(Has("image/back", arg + ".png")) << where << ": " << arg;
          } else {
            // For example "mei1b" is checked as image/actor/mei1a.png.
            arg.back() = 'a';  // the variant letter selects a tint of the "a" picture
            EXPECT_TRUE(Has("image/actor", arg + ".png")) << where << ": " << arg;
          }
        }
      }
    }
  }
  EXPECT_TRUE(seen.count("story01"));
  EXPECT_GT(seen.size(), 2u);  // a called script as well
  EXPECT_GT(textLines, 10);
  // Texts are stored in the game's code page.
  EXPECT_NE(Text("system", "_init.txt").find(".chapter 第一章"), std::string::npos);
}

TEST_F(SampleData, ActorTableHasNamesAndPrefixes) {
  // Every non-blank line needs a name and at least one more field, and the first line must be
  // exactly "梅 mei".
  const std::vector<std::string> lines = sdk::strings::SplitLines(Text("system", "sys_actors.txt"));
  int actors = 0;
  for (const std::string& line : lines) {
    const auto fields = sdk::strings::Split(line, " \t\r\n");
    if (fields.empty()) continue;
    EXPECT_GE(fields.size(), 2u) << line;
    ++actors;
  }
  EXPECT_GE(actors, 2);
  EXPECT_EQ(lines.front(), "梅 mei");
}

TEST_F(SampleData, PicturesHaveTheirDepthsAndSizes) {
  struct Case {
    const char* dir;
    const char* name;
    int depth, width, height;
  };
  const Case cases[] = {
      {"image/back", "bg_room.png", 3, 800, 600},  {"image/back", "bg_park.png", 3, 800, 600},
      {"image/back", "bg_night.png", 3, 800, 600}, {"image/actor", "mei1a.png", 4, 300, 500},
      {"image/actor", "mei2a.png", 4, 300, 500},   {"image/actor", "ken1a.png", 4, 300, 500},
      {"image/actor", "ken2a.png", 4, 300, 500},   {"system", "filter_b.png", 3, 300, 500},
      {"system", "filter_c.png", 3, 300, 500},
  };
  for (const Case& c : cases) {
    const Image image = Picture(c.dir, c.name);
    EXPECT_EQ(image.Depth(), c.depth) << c.name;
    EXPECT_EQ(image.Width(), c.width) << c.name;
    EXPECT_EQ(image.Height(), c.height) << c.name;
    // The pixel at row 120, column 150 (the middle of a 300-wide picture) is addressed at 4 bytes
    // per pixel from width, not stride.
    if (c.depth == 4 && image.IsValid()) {
      // Clear around the figure, opaque on it (byte 0 is alpha).
      EXPECT_EQ(image.Data()[0], 0) << c.name;
      EXPECT_EQ(image.Data()[(120 * image.Width() + 150) * 4], 255) << c.name;
    }
  }
}

TEST_F(SampleData, MessageWindowHasItsTitledLayers) {
  const std::vector<ImageSet> box = FrameSet("msg_box.mng");
  // Each of the five titled layers must exist and lie wholly inside an 800 by 600 screen.
  for (const char* title : {"base", "name", "text_box", "name_box", "wait"}) {
    const ImageSet* layer = Find(box, title);
    ASSERT_NE(layer, nullptr) << title;
    EXPECT_GE(layer->info.x, 0) << title;
    EXPECT_GE(layer->info.y, 0) << title;
    EXPECT_LE(layer->info.x + layer->info.width, 800) << title;
    EXPECT_LE(layer->info.y + layer->info.height, 600) << title;
  }
  EXPECT_EQ(Find(box, "base")->image.Depth(), 4);
  EXPECT_EQ(Find(box, "name")->image.Depth(), 4);
  // The text and the name line lie inside the pictures they are printed on.
  const auto& base = Find(box, "base")->info;
  const auto& text = Find(box, "text_box")->info;
  EXPECT_GT(text.width, 400);
  EXPECT_GE(text.x, base.x);
  EXPECT_LE(text.x + text.width, base.x + base.width);
  EXPECT_LE(text.y + text.height, base.y + base.height);
  const auto& name = Find(box, "name")->info;
  const auto& nameBox = Find(box, "name_box")->info;
  EXPECT_GE(nameBox.y, name.y);
  // A 22-pixel line starting at name_box's top must end within the name picture.
  EXPECT_LE(nameBox.y + 22, name.y + name.height);

  // Indicators: every layer a frame whose title is its duration (40 ms units).
  for (const char* set : {"sys_msg_wait.mng", "sys_msg_skip.mng", "sys_msg_auto.mng"}) {
    const std::vector<ImageSet> frames = FrameSet(set);
    EXPECT_GE(frames.size(), 2u) << set;
    for (const ImageSet& frame : frames) {
      EXPECT_TRUE(frame.image.IsValid()) << set;
      char* end = nullptr;
      // strtol must consume the whole title, so "3" passes while "3ms", "" and "0" fail.
      const long units = std::strtol(frame.info.title.c_str(), &end, 10);
      EXPECT_TRUE(!frame.info.title.empty() && *end == '\0' && units >= 1) << set << ": " << frame.info.title;
    }
  }
}

TEST_F(SampleData, ShortcutBarNamesSystemCommands) {
  const std::set<std::string> commands = {"CANCEL", "NEXT",  "BACK",  "CONFIG", "MENU",    "HIDE",
                                          "LOG",    "AUTO",  "SKIP",  "SAVE",   "LOAD",    "QSAVE",
                                          "QLOAD",  "KEYWORD", "MEMORY", "QUIT"};
  const std::set<std::string> states = {"mask", "normal", "active", "disable", "label"};
  std::map<std::string, std::set<std::string>> buttons;
  for (const ImageSet& layer : FrameSet("sys_shortcut.mng")) {
    const std::string& title = layer.info.title;
    // Titles take the form "COMMAND#state", for example "SAVE#active".
    const auto hash = title.find('#');
    ASSERT_NE(hash, std::string::npos) << title;
    const std::string base = title.substr(0, hash), state = title.substr(hash + 1);
    EXPECT_TRUE(commands.count(base)) << title;
    EXPECT_TRUE(states.count(state)) << title;
    buttons[base].insert(state);
    if (state == "mask") {
      // The hit test reads byte 0 of a pixel: the centre must count as inside.
      const Image& m = layer.image;
      // Unlike the actor check, this pixel is addressed with Stride and Depth.
      EXPECT_NE(m.Data()[(m.Height() / 2) * m.Stride() + (m.Width() / 2) * m.Depth()], 0) << title;
    }
  }
  // operator[] adds an empty set for a command that is absent, so a missing button fails the check
  // instead of throwing.
  for (const char* base : {"QSAVE", "QLOAD", "SAVE", "LOAD", "LOG", "AUTO", "SKIP", "CONFIG", "MENU"}) {
    EXPECT_TRUE(buttons[base].count("mask") && buttons[base].count("normal") && buttons[base].count("active"))
        << base;
  }
}

// Reads an Ogg Vorbis file from memory.
struct MemoryFile {
  // Points at bytes that are not owned, which must outlive this reader.
  const std::string* bytes;
  std::size_t pos = 0;
  static size_t Read(void* out, size_t size, size_t count, void* self) {
    auto* f = static_cast<MemoryFile*>(self);
    // pos never passes the end because Seek refuses such targets, so this subtraction cannot wrap;
    // the copy is clamped to what remains.
    const size_t n = std::min(size * count, f->bytes->size() - f->pos);
    std::memcpy(out, f->bytes->data() + f->pos, n);
    f->pos += n;
    // Returns whole items read, as fread does; a zero size returns 0.
    return size ? n / size : 0;
  }
  static int Seek(void* self, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(self);
    const long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long long>(f->pos)
                                                                       : static_cast<long long>(f->bytes->size());
    const long long to = base + offset;
    // A target before the start or past the end returns -1 and leaves pos unchanged.
    if (to < 0 || to > static_cast<long long>(f->bytes->size())) return -1;
    f->pos = static_cast<std::size_t>(to);
    return 0;
  }
  static long Tell(void* self) { return static_cast<long>(static_cast<MemoryFile*>(self)->pos); }
};

// An Ogg Vorbis file of the archive, opened for decoding.
struct Vorbis {
  explicit Vorbis(const std::string& bytes) : file{&bytes} {
    // With a null close callback libvorbisfile never tries to close the memory source;
    // ov_open_callbacks returns 0 on success.
    const ov_callbacks callbacks = {MemoryFile::Read, MemoryFile::Seek, nullptr, MemoryFile::Tell};
    open = ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) == 0;
  }
  ~Vorbis() {
    // ov_clear is only valid on a file that ov_open_callbacks opened.
    if (open) ov_clear(&vf);
  }
  // Copies are refused because vf holds the address of this object's file, and a copy would also
  // clear the same decoder twice.
  Vorbis(const Vorbis&) = delete;
  Vorbis& operator=(const Vorbis&) = delete;

  // file is declared before vf, so it is ready by the time the constructor body passes its address
  // to the decoder.
  MemoryFile file;
  OggVorbis_File vf;
  bool open = false;
};

// The ending roll plays its music once and runs 230 s: the music lasts it.
TEST_F(SampleData, EndingMusicLastsTheRoll) {
  const std::string bytes = Text("sound/bgm", "BGM222.ogg");
  Vorbis music(bytes);
  ASSERT_TRUE(music.open);
  // ov_time_total with link -1 gives the whole stream's length in seconds.
  EXPECT_GE(ov_time_total(&music.vf, -1), 230.0);
}

TEST_F(SampleData, SoundsDecodeAsStereoVorbis) {
  std::vector<std::pair<std::string, std::string>> sounds = {
      {"sound/se", "se_chime.ogg"}, {"sound/se", "se_knock.ogg"}, {"sound/bgm", "bgm_park.ogg"},
      {"sound/env", "env_park.ogg"}, {"voice", "mei001.ogg"},   {"voice", "mei002.ogg"},
      {"voice", "ken001.ogg"}, {"voice", "ken002.ogg"}, {"voice", "ken003.ogg"},
  };
  // Adds sys_se01.ogg to sys_se14.ogg, with the zero only before single digits.
  for (int n = 1; n <= 14; ++n) sounds.push_back({"sound/se", (n < 10 ? "sys_se0" : "sys_se") + std::to_string(n) + ".ogg"});
  for (const auto& [dir, name] : sounds) {
    const std::string bytes = Text(dir, name);
    Vorbis sound(bytes);
    ASSERT_TRUE(sound.open) << name;
    OggVorbis_File& vf = sound.vf;
    const vorbis_info* info = ov_info(&vf, -1);
    EXPECT_EQ(info->channels, 2) << name;
    EXPECT_EQ(info->rate, 44100) << name;
    // ov_pcm_total gives samples per channel, the same unit as the loop tags compared below.
    const long long total = ov_pcm_total(&vf, -1);
    EXPECT_GT(total, 1000) << name;
    // The music loops between its tags, inside its data.
    vorbis_comment* comment = ov_comment(&vf, -1);
    const char* start = vorbis_comment_query(comment, "start", 0);
    const char* end = vorbis_comment_query(comment, "end", 0);
    if (name == "bgm_park.ogg") {
      ASSERT_TRUE(start && end);
      // The tags are read as decimal numbers: the loop start must come before its end, and the end
      // must not pass the data.
      EXPECT_LT(std::atoll(start), std::atoll(end));
      EXPECT_LE(std::atoll(end), total);
    } else {
      // Every other sound must carry neither loop tag.
      EXPECT_FALSE(start || end) << name;
    }
  }
}

}  // namespace
