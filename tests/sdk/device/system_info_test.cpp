/*
 * Tests the device-information layer against FakeSystemSource and FakeCpuid. It covers byte-size
 * formatting, processor decoding from cpuid leaves, the operating-system, SDL and video summaries,
 * the Registry view over folders, and the font list. Each test fills its fake machine before
 * creating the objects, since a fresh SystemInfo or VideoInfo sees fields changed after an earlier
 * one was built. Only the font test and the running-processor check read the real machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FakeSystemSource.h"
#include "device/CpuInfo.h"
#include "device/FontList.h"
#include "device/Registry.h"
#include "device/SystemInfo.h"

namespace {

using namespace sdk::device;

TEST(FormatByteSizeTest, StepsUnitsFromKilobytesUpTo64Bits) {
  // value / 1024 after shifting by 10 bits while the value is >= 1024000.
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0.00 KB"},
      {512, "0.50 KB"},
      {1000000, "976.56 KB"},            // 1000000 / 1024
      {1023999, "1000.00 KB"},           // just below the step: 999.999 rounds up
      {1024000, "0.98 MB"},              // one shift: 1000 / 1024
      {1048576, "1.00 MB"},
      {536870912, "512.00 MB"},
      {2147483648u, "2.00 GB"},
      {17179869184ull, "16.00 GB"},      // 16 GiB, past 32 bits
      {5ull << 40, "5.00 TB"},
      {UINT64_MAX, "16.00 EB"},          // (2^14 - 1) / 1024 after five shifts
  };
  for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
}

// FormatModel prints family.model.stepping; for 0x00A00F11 the family nibble 15 plus the extended
// family 0x0A gives 25, then model 1 and stepping 1.
TEST(CpuInfoTest, ModelDecoding) {
  const struct {
    std::uint32_t eax;
    const char* model;
  } cases[] = {
      {0x00000F29, "15.2.9"},   // family 15 + extended family 0
      {0x00000683, "6.8.3"},
      {0x000006F6, "6.15.6"},   // model 15 + extended model 0
      {0x00020FF2, "15.17.2"},  // 15 + 2, not the shifted 47
      {0x00A00F11, "25.1.1"},   // family 15 + extended family 10
  };
  for (const auto& c : cases) EXPECT_EQ(CpuInfo::FormatModel(c.eax), c.model) << std::hex << c.eax;
}

TEST(CpuInfoTest, FieldsFromTheLeaves) {
  FakeCpuid cpu;
  cpu.leaves[0] = {1, 0x756e6547, 0x6c65746e, 0x49656e69};  // "Genu" "ntel" "ineI"
  // Leaf 1 edx has bits 23 and 26 set, which the expectations read as MMX and SSE2; bit 25 is
  // clear, so SSE stays false.
  cpu.leaves[1] = {0x000006F6, 0, 0, (1u << 23) | (1u << 26)};
  // The highest extended leaf, 0x80000004, lets all three brand leaves be read.
  cpu.leaves[0x80000000u] = {0x80000004u};
  // Extended bit 31 alone turns on amd3dnow.
  cpu.leaves[0x80000001u] = {0, 0, 0, (1u << 31)};
  // The leading spaces are trimmed from the name, as its expectation shows.
  cpu.SetBrand("   Test(R) CPU 3.00GHz");
  CpuInfo info(cpu);
  EXPECT_EQ(info.vendor, "GenuineIntel");
  EXPECT_EQ(info.name, "Test(R) CPU 3.00GHz");
  EXPECT_EQ(info.model, "6.15.6");
  EXPECT_TRUE(info.mmx);
  EXPECT_FALSE(info.sse);
  EXPECT_TRUE(info.sse2);
  EXPECT_TRUE(info.amd3dnow);
  EXPECT_FALSE(info.amd3dnowExt);
}

TEST(CpuInfoTest, RefusedLeavesLeaveTheirFields) {
  FakeCpuid cpu;
  cpu.leaves[0] = {0, 0x756e6547, 0x6c65746e, 0x49656e69};  // highest basic leaf 0: leaf 1 refused
  cpu.leaves[1] = {0x00000683, 0, 0, 1u << 25};
  cpu.leaves[0x80000000u] = {0x80000003u};                   // the last brand leaf refused
  cpu.leaves[0x80000001u] = {0, 0, 0, (1u << 22) | (1u << 30)};
  cpu.SetBrand("Refused");
  CpuInfo info(cpu);
  EXPECT_EQ(info.vendor, "GenuineIntel");
  // One refused brand leaf leaves the whole name empty rather than partly filled.
  EXPECT_EQ(info.name, "");
  // The model comes from leaf 1, which is refused here.
  EXPECT_EQ(info.model, "");
  EXPECT_FALSE(info.sse);
  EXPECT_TRUE(info.mmx);  // extended bit 22 alone
  EXPECT_TRUE(info.amd3dnowExt);

  // Without cpuid every field keeps its default value.
  cpu.present = false;
  CpuInfo none(cpu);
  EXPECT_EQ(none.vendor + none.name + none.model, "");
  EXPECT_FALSE(none.mmx || none.sse || none.sse2 || none.amd3dnow || none.amd3dnowExt);
}

TEST(CpuInfoTest, RunningProcessorHasAVendor) {
  CpuInfo info;
#if defined(__x86_64__)
  EXPECT_FALSE(info.vendor.empty());
  EXPECT_TRUE(info.sse2);  // every x86-64 processor
#endif
}

TEST(SystemInfoTest, OperatingSystemMemoryAndSdl) {
  FakeSystemSource machine;
  machine.files["/etc/os-release"] =
      "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian \\\"12\\\" (bookworm)\"\nID=debian\n";
  machine.memory = 17179869184ull;
  machine.driver = "x11";
  SystemInfo info;
  EXPECT_EQ(info.osName, "Debian \"12\" (bookworm)");
  // Joins the kernel name and release that GetKernel reports.
  EXPECT_EQ(info.osVersion, "Linux 6.1.0-18-amd64");
  // The video driver is added in brackets only when one is set.
  EXPECT_EQ(info.sdlVersion, "2.26.5 (x11)");
  EXPECT_EQ(info.memory, "16.00 GB");

  // Fallbacks: NAME from the second file, the kernel's name, no driver.
  machine.files.erase("/etc/os-release");
  machine.files["/usr/lib/os-release"] = "NAME=Plain\n";
  machine.driver.clear();
  EXPECT_EQ(SystemInfo().osName, "Plain");
  EXPECT_EQ(SystemInfo().sdlVersion, "2.26.5");
  machine.files.clear();
  // With neither os-release file present, the kernel name stands in.
  EXPECT_EQ(SystemInfo().osName, "Linux");
}

TEST(SystemInfoTest, OsReleaseValues) {
  const std::string text = "A=bare\nB='single \\q'\n  C = spaced\nAB=\"x\"\nD=\"unclosed\n";
  EXPECT_EQ(OsReleaseValue(text, "A"), "bare");
  EXPECT_EQ(OsReleaseValue(text, "B"), "single \\q");  // no escapes in single quotes
  // The key must match whole, so the A line does not answer for AB.
  EXPECT_EQ(OsReleaseValue(text, "AB"), "x");
  // A double quote left unclosed still yields the text up to the end of the line.
  EXPECT_EQ(OsReleaseValue(text, "D"), "unclosed");
  EXPECT_EQ(OsReleaseValue(text, "C"), "");  // not KEY=VALUE
  EXPECT_EQ(OsReleaseValue(text, "E"), "");
}

// card0-HDMI-A-1 is passed over as a connector, and card1 comes before card2, so every field below
// is read from card1.
TEST(VideoInfoTest, FirstCardOfTheDrmClass) {
  FakeSystemSource machine;
  machine.renderer = "opengl";
  machine.files["/sys/class/drm/card0-HDMI-A-1/status"] = "connected\n";  // a connector
  machine.files["/sys/class/drm/card1/device/vendor"] = "0x1002\n";
  machine.files["/sys/class/drm/card1/device/device"] = "0x73bf\n";
  machine.files["/sys/class/drm/card1/device/mem_info_vram_total"] = "17163091968\n";
  machine.links["/sys/class/drm/card1/device/driver"] = "../../../bus/pci/drivers/amdgpu";
  machine.files["/sys/class/drm/card2/device/vendor"] = "0x8086\n";
  VideoInfo video;
  // The adapter joins a vendor name, derived from the vendor file, with the last component of the
  // driver link.
  EXPECT_EQ(video.adapter, "AMD amdgpu");
  // The vendor and device ids are joined with ":" after dropping their 0x prefixes and newlines.
  EXPECT_EQ(video.chipType, "1002:73bf");
  EXPECT_EQ(video.dacType, "opengl");
  EXPECT_EQ(video.memory, "16368 MB");  // 17163091968 >> 20

  // A card that does not tell its video memory has 0 MB of it.
  machine.files.erase("/sys/class/drm/card1/device/mem_info_vram_total");
  EXPECT_EQ(VideoInfo().memory, "0 MB");

  machine.files.clear();
  machine.links.clear();
  VideoInfo none;
  // With no card every card field is empty, yet the renderer still fills dacType.
  EXPECT_EQ(none.adapter + none.chipType + none.memory, "");
  EXPECT_EQ(none.dacType, "opengl");
}

TEST(RegistryTest, ValuesOfAFolder) {
  FakeSystemSource machine;
  machine.files["/dev0/hex"] = "0x1F\n";
  machine.files["/dev0/big"] = "99999999999999999999999";
  // GetString stops at the NUL and trims the spaces around what comes before it, giving "abc".
  machine.files["/dev0/text"] = std::string("  abc \0tail", 11);
  machine.files["/dev0/word"] = "none";
  Registry key;
  EXPECT_EQ(key.GetString("text"), "");  // closed
  // Opening fails when the mapped folder does not exist.
  EXPECT_FALSE(key.Open("HKLM\\nothing"));
  ASSERT_TRUE(key.Open("HKLM\\dev0"));
  EXPECT_EQ(key.GetDword("hex"), 31u);
  // A number too big for 64 bits saturates to UINT64_MAX, and GetDword caps the same text at
  // UINT32_MAX.
  EXPECT_EQ(key.GetQword("big"), UINT64_MAX);
  EXPECT_EQ(key.GetDword("big"), UINT32_MAX);
  // Text that is not a number reads as 0, the same as a missing value.
  EXPECT_EQ(key.GetDword("word"), 0u);
  EXPECT_EQ(key.GetDword("missing"), 0u);
  EXPECT_EQ(key.GetString("text"), "abc");
  key.Close();
  // After Close every read gives 0 again.
  EXPECT_EQ(key.GetDword("hex"), 0u);
}

// Key paths in every form of the registry's grammar: short and long root
// names in any letter case, the kernel's form, and ":" after a root name.
TEST(RegistryTest, ParseRootCutsTheRootOffThePath) {
  const struct {
    const char* path;
    HKEY root;
    const char* subkey;
  } cases[] = {
      {"HKLM\\SOFTWARE\\Microsoft\\DirectX", HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\DirectX"},
      {"HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\VIDEO", HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\VIDEO"},
      {"\\REGISTRY\\Machine\\System\\ControlSet001\\Services\\x\\Device0", HKEY_LOCAL_MACHINE,
       "System\\ControlSet001\\Services\\x\\Device0"},
      {"\\registry\\MACHINE\\a", HKEY_LOCAL_MACHINE, "a"},
      {"\\REGISTRY\\User\\S-1", HKEY_USERS, "S-1"},
      {"\\REGISTRY\\Other\\x", HKEY_NONE, "x"},
      {"\\REGISTRY\\hkcu\\x", HKEY_CURRENT_USER, "x"},
      {"hkcu:Software", HKEY_CURRENT_USER, "Software"},
      {"\\HKLM\\Software", HKEY_LOCAL_MACHINE, "Software"},
      {"Hkey_Local_Machine\\x", HKEY_LOCAL_MACHINE, "x"},
      {" HKCC \\ a\\b ", HKEY_CURRENT_CONFIG, "a\\b"},
      {"HKLM", HKEY_LOCAL_MACHINE, ""},
      {"HKXX\\Software", HKEY_NONE, "Software"},
      {"", HKEY_NONE, ""},
  };
  // ParseRoot returns the root and rewrites path in place to what follows it. An unknown root name
  // in either form gives HKEY_NONE but is still cut off, spaces around the parts are trimmed, and
  // a bare root leaves an empty path.
  for (const auto& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(Registry::ParseRoot(path), c.root) << c.path;
    EXPECT_EQ(path, c.subkey) << c.path;
  }
  // FindRoot matches whole names only, ignoring case, so a name longer or shorter than any entry
  // gives HKEY_NONE.
  const std::pair<const char*, HKEY> names[] = {
      {"hkcr", HKEY_CLASSES_ROOT},  {"HKU", HKEY_USERS},          {"hkey_users", HKEY_USERS},
      {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}, {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
      {"HKEY_CURRENT_USERX", HKEY_NONE}, {"HK", HKEY_NONE}, {"", HKEY_NONE},
  };
  for (const auto& [name, root] : names) EXPECT_EQ(Registry::FindRoot(name), root) << name;
}

// A path in that grammar opens the folder its root stands for; a root not in
// the table, a missing key and a level that climbs out open nothing.
TEST(RegistryTest, OpenResolvesPathsToTheRootsFolders) {
  FakeSystemSource machine;
  machine.files["/sys/class/drm/card0/device/vendor"] = "0x8086\n";
  machine.files["/home/ann/.config/kestra/v"] = "1";
  machine.files["/cfg/kestra/v"] = "2";
  // Restores an environment variable when the test ends.
  struct variable_guard {
    std::string name, value;
    bool had;
    // It records whether the variable existed at all, so the destructor unsets a variable that was
    // unset instead of setting it empty.
    explicit variable_guard(const char* n) : name(n), had(getenv(n) != nullptr) {
      if (had) value = getenv(n);
    }
    ~variable_guard() {
      if (had) setenv(name.c_str(), value.c_str(), 1);
      else unsetenv(name.c_str());
    }
  } home("HOME"), config("XDG_CONFIG_HOME");
  setenv("HOME", "/home/ann", 1);
  unsetenv("XDG_CONFIG_HOME");
  const struct {
    const char* path;
    const char* folder;  // "" when nothing opens
  } cases[] = {
      {"HKLM\\sys\\class\\drm\\card0\\device", "/sys/class/drm/card0/device"},
      {"\\REGISTRY\\Machine\\sys\\class\\drm\\card0\\device", "/sys/class/drm/card0/device"},
      {"hkcc:class\\drm\\\\card0\\device\\", "/sys/class/drm/card0/device"},
      {"HKEY_LOCAL_MACHINE", "/"},
      {"HKCU\\kestra", "/home/ann/.config/kestra"},
      {"\\REGISTRY\\User\\ann\\.config\\kestra", "/home/ann/.config/kestra"},
      {"HKLM\\sys\\class\\drm\\card1", ""},
      {"HKXX\\sys", ""},
      {"\\REGISTRY\\Other\\sys", ""},
      {"HKCC\\..\\home\\ann", ""},
      {"HKLM\\sys\\.\\class", ""},
  };
  // From the cases: HKLM maps to /, HKCC to /sys, HKCU to the user's config folder and
  // \REGISTRY\User to /home. Doubled and trailing separators are dropped. A missing folder, an
  // unknown root, or a "." or ".." level opens nothing, even where the folder exists.
  for (const auto& c : cases) {
    Registry key;
    // A non-empty expected folder means Open must succeed.
    EXPECT_EQ(key.Open(c.path), *c.folder != '\0') << c.path;
    EXPECT_EQ(key.GetPath(), c.folder) << c.path;
  }
  Registry key;
  // OpenKey takes the root apart from the subkey, and the subkey may use forward slashes.
  ASSERT_TRUE(key.OpenKey(HKEY_LOCAL_MACHINE, "sys/class/drm/card0/device"));
  EXPECT_EQ(key.GetDword("vendor"), 0x8086u);
  // The failed open leaves the key closed instead of keeping the folder opened just before.
  EXPECT_FALSE(key.OpenKey(HKEY_NONE, ""));
  EXPECT_FALSE(key.IsOpen());
  // An absolute XDG_CONFIG_HOME takes the place of $HOME/.config as HKCU's folder.
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  ASSERT_TRUE(key.Open("HKCU\\kestra"));
  EXPECT_EQ(key.GetDword("v"), 2u);
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: $HOME/.config
  ASSERT_TRUE(key.Open("HKCU\\kestra"));
  EXPECT_EQ(key.GetDword("v"), 1u);
}

}  // namespace

namespace {

TEST(FontListTest, ChineseFacesOnceEachSorted) {
  const std::vector<std::string> faces = sdk::device::ListChineseFaces();
  // fonts-wqy-microhei is one of the project's packages.
  EXPECT_NE(std::find(faces.begin(), faces.end(), "WenQuanYi Micro Hei"), faces.end());
  // Sorted with no two neighbours equal means each face appears exactly once.
  EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
  EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end()), faces.end());
  for (const std::string& face : faces) {
    EXPECT_LE(face.size(), 31u) << face;
    EXPECT_NE(face[0], '@');
  }
}

}  // namespace
