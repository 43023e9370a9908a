// The configuration pages' texts: value labels, command names, and the
// Version page's information text and file, over an injected machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../../sdk/device/FakeSystemSource.h"
#include "screens/ConfigPageOperate.h"
#include "gui/MessageBox.h"
#include "screens/ConfigPageVersion.h"
#include "screens/ConfigPageView.h"
#include "strings/CodePage.h"

namespace {

namespace fs = std::filesystem;

// Each case pairs a slider position with its three labels, where the speed maximum is 4. The speed
// label counts position + 1 below the maximum and shows the instant label from the maximum up. The
// waits are the position in hundredths of a second: 15 gives ".15秒" per character and "1.5秒" per
// page, and 0 gives the blank-padded none label.
TEST(ConfigPageViewTest, ValueLabels) {
  const struct {
    int position;
    const char* speed;  // speedMax 4
    const char* charWait;
    const char* pageWait;
  } cases[] = {
      {0, "1", "无  ", "无  "},
      {1, "2", ".01秒", "0.1秒"},
      {3, "4", ".03秒", "0.3秒"},
      {4, "瞬间", ".04秒", "0.4秒"},
      {5, "瞬间", ".05秒", "0.5秒"},
      {15, "瞬间", ".15秒", "1.5秒"},
      {25, "瞬间", ".25秒", "2.5秒"},
      {50, "瞬间", ".50秒", "5.0秒"},
  };
  for (const auto& c : cases) {
    // Streaming the position into each check names the failing row.
    EXPECT_EQ(cConfigPageView::SpeedText(c.position, 4), c.speed) << c.position;
    EXPECT_EQ(cConfigPageView::CharWaitText(c.position), c.charWait) << c.position;
    EXPECT_EQ(cConfigPageView::PageWaitText(c.position), c.pageWait) << c.position;
  }
}

// The expected widths round down to a multiple of 4 (270 to 268, 7 to 4). A width below 4, a zero
// or negative width, or a zero height makes no picture.
TEST(ConfigPageViewTest, PreviewPictureSizes) {
  const struct {
    int width, height;
    int made;  // the picture's width; 0: none
  } cases[] = {{270, 60, 268}, {4, 1, 4}, {7, 9, 4}, {3, 60, 0}, {0, 60, 0}, {268, 0, 0}, {-8, 60, 0}};
  for (const auto& c : cases) {
    // Starting from a valid 8 x 8 image means an expected width of 0 shows the call left the image
    // invalid, not merely untouched.
    sdk::graphic::Image image(3, 8, 8);
    cConfigPageView::CreateSampleImage(image, c.width, c.height);
    EXPECT_EQ(image.IsValid() ? image.Width() : 0, c.made) << c.width << "x" << c.height;
    if (c.made) {
      EXPECT_EQ(image.Height(), c.height);
    }
  }
}

// Codes 14 and 17 lie between named codes yet give an empty name, as does -1. Names keep their
// trailing blanks, so the comparison includes them.
TEST(ConfigPageOperateTest, CommandNames) {
  const struct {
    // A signed char lets the -1 row reach the lookup as a negative code.
    signed char code;
    const char* name;
  } cases[] = {
      {0, "なし"}, {1, "决定．传送信息      "}, {2, "设置      "}, {5, "履历"},
      {13, "回忆  "}, {14, ""}, {16, "取消      "}, {17, ""}, {18, "关闭→菜单      "}, {-1, ""},
  };
  // The int cast prints the code as a number rather than a character.
  for (const auto& c : cases) EXPECT_STREQ(cConfigPageOperate::CommandName(c.code), c.name) << int(c.code);
}

// A machine with every source filled, and one processor.
class ConfigPageVersionTest : public ::testing::Test {
protected:
  // Every source the version page reads is filled, so each golden line has a known value.
  void SetUp() override {
    machine_.files["/etc/os-release"] = "PRETTY_NAME=\"Test OS 1\"\n";
    machine_.release = "6.1.0-test";
    // 2147483648 bytes is 2 GiB, shown as "2.00 GB".
    machine_.memory = 2147483648u;
    machine_.driver = "x11";
    machine_.renderer = "software";
    machine_.files["/sys/class/drm/card0/device/vendor"] = "0x8086\n";
    machine_.files["/sys/class/drm/card0/device/device"] = "0x3e9b\n";
    // The last part of the driver link, "i915", is what the golden text shows after the vendor.
    machine_.links["/sys/class/drm/card0/device/driver"] = "../../bus/pci/drivers/i915";
    // The 1 in EAX is the highest standard leaf, so leaf 1 is the only other one read.
    cpu_.leaves[0] = {1, 0x756e6547, 0x6c65746e, 0x49656e69};  // GenuineIntel
    // EAX 0x6F6 gives family 6, model 0xF = 15 and stepping 6, hence "6.15.6". EDX bits 23 and 25
    // are the MMX and SSE flags.
    cpu_.leaves[1] = {0x000006F6, 0, 0, (1u << 23) | (1u << 25)};
    // The highest extended leaf 0x80000004 covers the brand-string leaves.
    cpu_.leaves[0x80000000u] = {0x80000004u};
    // EDX bit 31 of this leaf is the 3DNow flag.
    cpu_.leaves[0x80000001u] = {0, 0, 0, 1u << 31};
    // The leading blanks are trimmed in the golden "CPU名" line.
    cpu_.SetBrand("  Test CPU @ 1GHz");
    sdk::device::CpuidSource::Install(&cpu_);
    // mkdtemp rewrites the XXXXXX in place, so pattern then names the folder it created.
    char pattern[] = "/tmp/kestra_version_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  // Both hooks are cleared so no later test reads the fakes.
  void TearDown() override {
    sdk::device::CpuidSource::Install(nullptr);
    cConfigPageVersion::SetOpenHook(nullptr);
    fs::remove_all(folder_);
  }

  FakeSystemSource machine_;
  FakeCpuid cpu_;
  fs::path folder_;
};

// The lines as the page writes them; the program's version texts come from
// the project's version (1.0.0).
const char* const kGolden =
    "制品情报\r\n"
    "制品名　　　: kestra\r\n"
    "制作元　　　: Kestra\r\n"
    "版本      　: 1.00\r\n"
    "发售    　　: 2006/11/24\r\n"
    "系统    　　: 1.0.0(1.0.0)\r\n"
    "\r\n"
    "系统情报    \r\n"
    "OS名　　　　: Test OS 1\r\n"
    "OS版本      : Linux 6.1.0-test\r\n"
    "SDL     　　: SDL 2.26.5 (x11)\r\n"
    "內存  　　　: 2.00 GB\r\n"
    "\r\n"
    "显示  \r\n"
    "显存        : Intel i915\r\n"
    "チップセット: 8086:3e9b\r\n"
    "ＤＡＣ类型  : software\r\n"
    "VRAM容量  　: 0 MB\r\n"  // the card tells no video memory
    "\r\n"
    "ＣＰＵ\r\n"
    "CPU名　　　 : Test CPU @ 1GHz\r\n"
    "ベンダー 　 : GenuineIntel\r\n"
    "モデル　　　: 6.15.6\r\n"
    "CPU机能   　: MMX SSE 3DNow\r\n"
    "\r\n";

TEST_F(ConfigPageVersionTest, InformationText) {
  std::ostringstream out;
  cConfigPageVersion::WriteInfo(out);
  // WriteInfo ends its text with a NUL, which the file written by ShowTextFile lacks.
  EXPECT_EQ(out.str(), std::string(kGolden) + '\0');

  // No feature: the label alone.
  cpu_.leaves[1].edx = 0;
  cpu_.leaves[0x80000001u].edx = 0;
  std::ostringstream bare;
  cConfigPageVersion::WriteInfo(bare);
  EXPECT_NE(bare.str().find("CPU机能   　:\r\n\r\n"), std::string::npos);
}

TEST_F(ConfigPageVersionTest, TextFileIsOpenedOnlyWhenWritten) {
  std::vector<std::string> opened;
  cConfigPageVersion::SetOpenHook([&](const std::string& path) {
    opened.push_back(path);
    return true;
  });
  cConfigPageVersion::ShowTextFile(folder_.string());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (folder_ / "version.txt").string());
  std::ifstream in(folder_ / "version.txt", std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file holds the golden text converted to UTF-8.
  EXPECT_EQ(written, sdk::strings::ToUtf8(kGolden));  // UTF-8, CR LF, no NUL

  // A folder that cannot hold it: nothing written, nothing opened.
  cConfigPageVersion::ShowTextFile((folder_ / "missing" / "deeper").string());
  // A folder that cannot be written leaves the hook uncalled, and no parent folder is created.
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// When no application opens the written file, a message box tells where it
// is; an opened file needs no box.
TEST_F(ConfigPageVersionTest, TextFileThatNoApplicationOpensIsToldByItsPath) {
  std::vector<std::string> boxes;
  sdk::gui::SetMessageBoxHook([&](const std::string& text, const std::string&, sdk::gui::MessageBoxKind) {
    boxes.push_back(text);
    return sdk::gui::MessageBoxAnswer::Ok;
  });
  // The first pass opens the file, so no box appears. The second fails to open it, so the single
  // expected box comes from that pass.
  for (const bool opens : {true, false}) {
    cConfigPageVersion::SetOpenHook([opens](const std::string&) { return opens; });
    cConfigPageVersion::ShowTextFile(folder_.string());
  }
  // The hook is cleared before the assertions so a failed ASSERT cannot leave it installed.
  sdk::gui::SetMessageBoxHook(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], reinterpret_cast<const char*>(u8"version.txt 已写好，但没有程序能打开它。文件在：\n") +
                          (folder_ / "version.txt").string());
}

}  // namespace
