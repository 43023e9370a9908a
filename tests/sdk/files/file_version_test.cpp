/*
 * Builds version blocks byte by byte, embeds them in temporary files and checks that FileVersion
 * reads the product name, company name, product version and file version texts. BlockWriter lays
 * out nested nodes and patches each node's length once its children are written. MakeBlock
 * arranges a root, a string table and an optional translation list, and the fixture's Program
 * wraps a block in filler bytes inside a new file. A failed read must leave every text empty and
 * append a matching record to the log, while calling Load directly throws.
 */
#include "files/FileVersion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "log_dir.h"
#include "debug/LogStream.h"
#include "files/version_info.h"

namespace {

using sdk::files::FileVersion;
using bytes_t = std::vector<unsigned char>;
namespace fs = std::filesystem;

const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new kestra_test::LogDirEnvironment);

// Writes version blocks in the published layout: 16-bit little-endian units,
// nodes of {length, value length, type, key, padding, value, padding, children}.
class BlockWriter {
 public:
  // Writes a zero length placeholder, then the value length, the type and the key with its NUL,
  // and pads to 4 bytes. It returns the node's start so End can patch the length. For key
  // ProductName at an aligned offset, 6 header bytes + 22 key bytes + 2 NUL bytes = 30, which is
  // padded to 32.
  std::size_t Begin(const std::u16string& key, std::uint16_t value_length, std::uint16_t type) {
    Align();
    const std::size_t start = bytes.size();
    Word(0);
    Word(value_length);
    Word(type);
    for (char16_t c : key) Word(c);
    Word(0);
    Align();
    return start;
  }
  // Stores the count of bytes written since Begin, children included, as the node's little-endian
  // length. Only the low 16 bits are kept.
  void End(std::size_t start) {
    const std::size_t length = bytes.size() - start;
    bytes[start] = static_cast<unsigned char>(length);
    bytes[start + 1] = static_cast<unsigned char>(length >> 8);
  }
  void Word(std::uint16_t v) {
    bytes.push_back(static_cast<unsigned char>(v));
    bytes.push_back(static_cast<unsigned char>(v >> 8));
  }
  void Align() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  bytes_t bytes;
};

struct block_t {
  std::u16string table = u"080403a8";
  std::vector<std::pair<std::u16string, std::u16string>> strings;
  std::vector<std::uint16_t> translation = {0x0804, 936};  // pairs: language, code page
  bool has_translation = true;
};

bytes_t MakeBlock(const block_t& b) {
  BlockWriter w;
  // The root's value length of 52 bytes covers the 26 words written right after it.
  const std::size_t root = w.Begin(u"VS_VERSION_INFO", 52, 0);
  w.Word(0x04BD);
  w.Word(0xFEEF);
  for (int i = 0; i < 24; ++i) w.Word(0);
  const std::size_t info = w.Begin(u"StringFileInfo", 0, 1);
  // The table key must equal the hex of the translation's language and code page: 0x0804 and 936
  // (0x03A8) give 080403a8.
  const std::size_t table = w.Begin(b.table, 0, 1);
  for (const auto& [key, value] : b.strings) {
    // Text nodes count their value in 16-bit units including the NUL, so Studio gives 7.
    const std::size_t s = w.Begin(key, static_cast<std::uint16_t>(value.size() + 1), 1);
    for (char16_t c : value) w.Word(c);
    w.Word(0);  // stored with its terminating NUL
    w.End(s);
  }
  w.End(table);
  w.End(info);
  if (b.has_translation) {
    const std::size_t vars = w.Begin(u"VarFileInfo", 0, 1);
    const std::size_t var =
        w.Begin(u"Translation", static_cast<std::uint16_t>(b.translation.size() * 2), 0);
    for (std::uint16_t v : b.translation) w.Word(v);
    w.End(var);
    w.End(vars);
  }
  w.End(root);
  return w.bytes;
}

const std::vector<std::pair<std::u16string, std::u16string>> kAllStrings = {
    {u"ProductName", u"Game"}, {u"CompanyName", u"Studio"},
    {u"ProductVersion", u"1.2"}, {u"FileVersion", u"1.2.3.4"}};

class FileVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder. A failed ASSERT
    // here skips the test body.
    std::string pattern = (fs::temp_directory_path() / "kestra_version_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A program-like file: some bytes, the block at a 4-byte boundary, more bytes.
  std::string Program(const bytes_t& block, std::size_t cut = 0) {
    // The 64 filler bytes keep the block 4-byte aligned within the file. A nonzero cut drops that
    // many bytes from the block's end and also the trailing filler, so the file stops inside the
    // block.
    bytes_t file(64, 0x90);
    file.insert(file.end(), block.begin(), block.end() - static_cast<std::ptrdiff_t>(cut));
    if (!cut) file.insert(file.end(), 32, 0xCC);
    const std::string path = (dir_ / ("program" + std::to_string(count_++))).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return path;
  }

  fs::path dir_;
  int count_ = 0;
};

void ExpectEmpty(const FileVersion& v) {
  EXPECT_EQ(v.productName, "");
  EXPECT_EQ(v.companyName, "");
  EXPECT_EQ(v.productVersion, "");
  EXPECT_EQ(v.fileVersion, "");
}

void ExpectLogEndsWith(const std::string& record) {
  // The log is not checked while a debugger is attached.
  if (sdk::debug::IsDebuggerPresent()) return;
  const std::string log = kestra_test::ReadLogFile();
  ASSERT_GE(log.size(), record.size());
  EXPECT_EQ(log.substr(log.size() - record.size()), record);
}

TEST_F(FileVersionTest, RunningProgram) {
  // An empty path reads the running test program, whose texts must equal the build's macros.
  const FileVersion v("");
  EXPECT_EQ(v.productName, KESTRA_PRODUCT_NAME);
  EXPECT_EQ(v.companyName, KESTRA_COMPANY_NAME);
  EXPECT_EQ(v.productVersion, KESTRA_PRODUCT_VERSION);
  EXPECT_EQ(v.fileVersion, KESTRA_FILE_VERSION);
}

TEST_F(FileVersionTest, ReadsTheTextsOfAFile) {
  block_t b;
  b.strings = kAllStrings;
  // ProductName2 must not be taken for ProductName, which comes first and has a non-ASCII value.
  b.strings.push_back({u"ProductName2", u"x"});
  b.strings[0].second = u"游戏";  // converted to the system code page
  const FileVersion v(Program(MakeBlock(b)));
  EXPECT_EQ(v.productName, "\xD3\xCE\xCF\xB7");
  EXPECT_EQ(v.companyName, "Studio");
  EXPECT_EQ(v.productVersion, "1.2");
  EXPECT_EQ(v.fileVersion, "1.2.3.4");
}

TEST_F(FileVersionTest, MissingKeyLeavesOnlyThatTextEmpty) {
  block_t b;
  b.strings = {kAllStrings[0], kAllStrings[2], kAllStrings[3]};
  const FileVersion v(Program(MakeBlock(b)));
  EXPECT_EQ(v.productName, "Game");
  EXPECT_EQ(v.companyName, "");
  EXPECT_EQ(v.fileVersion, "1.2.3.4");

  block_t other_table;  // no table for the translation: every text empty, no error
  other_table.strings = kAllStrings;
  other_table.table = u"040904b0";
  ExpectEmpty(FileVersion(Program(MakeBlock(other_table))));
}

TEST_F(FileVersionTest, FailuresLeaveEveryTextEmptyAndAreLogged) {
  block_t two;
  two.strings = kAllStrings;
  two.translation = {0x0804, 936, 0x0409, 1252};
  block_t none;
  none.strings = kAllStrings;
  none.has_translation = false;
  block_t good;
  good.strings = kAllStrings;

  const std::string text_file = (dir_ / "readme.txt").string();
  std::ofstream(text_file) << "no version here";
  // The cases cover a file without a block, a missing file, two translations, no translation list
  // and a block cut short by 8 bytes.
  const struct {
    std::string path;
    std::string record;
  } cases[] = {
      {text_file, "ERROR: std::logic_error(FileVersion::Load:58)\n\n"},
      {(dir_ / "missing").string(), "ERROR: std::logic_error(FileVersion::Load:58)\n\n"},
      {Program(MakeBlock(two)), "ERROR: std::logic_error(FileVersion::Load:70)\n\n"},
      {Program(MakeBlock(none)),
       "ERROR: sdk::debug::windows_error(FileVersion::Load:69)\n"
       "\tERROR CODE : 2 (0x00000002)\n\tDESCRIPTION: No such file or directory\n\n"},
      {Program(MakeBlock(good), 8), "ERROR: sdk::debug::windows_error(FileVersion::Load:61)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const FileVersion v(c.path);
    ExpectEmpty(v);
    // Complete records must end the log. The record for the cut block holds only its first line,
    // so it is searched for anywhere in the log.
    if (c.record.back() == '\n' && c.record.find("Load:61") == std::string::npos) {
      ExpectLogEndsWith(c.record);
    } else if (!sdk::debug::IsDebuggerPresent()) {
      EXPECT_NE(kestra_test::ReadLogFile().rfind(c.record), std::string::npos);
    }
    // The constructor leaves the texts empty without throwing, but Load called directly must throw
    // for the same path.
    FileVersion direct("");
    EXPECT_ANY_THROW(direct.Load(c.path));
  }
}

TEST(QueryVersionString, TableAndKeyLookup) {
  block_t b;
  b.strings = kAllStrings;
  const bytes_t block = MakeBlock(b);
  EXPECT_EQ(sdk::files::QueryVersionString(block, 0x080403A8, "CompanyName"), "Studio");
  // Key lookup ignores letter case. An unknown table, an unknown key, a block cut to 40 bytes or
  // no bytes at all each give an empty text.
  EXPECT_EQ(sdk::files::QueryVersionString(block, 0x080403A8, "companyname"), "Studio");
  EXPECT_EQ(sdk::files::QueryVersionString(block, 0x040904B0, "CompanyName"), "");
  EXPECT_EQ(sdk::files::QueryVersionString(block, 0x080403A8, "Comments"), "");
  EXPECT_EQ(sdk::files::QueryVersionString(bytes_t(block.begin(), block.begin() + 40), 0x080403A8,
                                           "CompanyName"),
            "");
  EXPECT_EQ(sdk::files::QueryVersionString({}, 0x080403A8, "CompanyName"), "");
}

}  // namespace
