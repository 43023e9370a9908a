/*
 * FakeSystemSource answers file reads, link targets, folder listings, and the kernel, memory and
 * SDL queries from its public fields. FakeCpuid answers processor leaves from a map. A test builds
 * one on the stack, fills the fields and then creates the objects under test. It may change fields
 * and create those objects again to see the new answers.
 */
#pragma once
// A machine made of a few files and fixed answers, installed as the system
// source for the life of the object.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "device/CpuInfo.h"
#include "device/SystemSource.h"

struct FakeSystemSource : sdk::device::SystemSource {
  std::map<std::string, std::string> files;  // path -> text
  std::map<std::string, std::string> links;  // path -> target
  std::string kernel = "Linux", release = "6.1.0-18-amd64";
  std::uint64_t memory = 0;
  std::string sdl = "2.26.5", driver, renderer;

  FakeSystemSource() { Install(this); }
  ~FakeSystemSource() override { Install(nullptr); }

  bool ReadText(const std::string& path, std::string& text) override {
    const auto it = files.find(path);
    if (it == files.end()) return false;
    text = it->second;
    return true;
  }
  std::string ReadLink(const std::string& path) override {
    const auto it = links.find(path);
    return it == links.end() ? "" : it->second;
  }
  std::vector<std::string> ListFolder(const std::string& path) override {
    std::vector<std::string> names;
    // A path with or without a trailing slash lists the same folder.
    const std::string prefix = !path.empty() && path.back() == '/' ? path : path + "/";
    for (const auto* table : {&files, &links})
      for (const auto& [file, _] : *table) {
        if (file.compare(0, prefix.size(), prefix) != 0) continue;
        // Only the first component after the prefix is kept, so a deeper file names the subfolder
        // it lies in: with prefix "/sys/class/drm/", the file "/sys/class/drm/card1/device/vendor"
        // gives "card1"; for a direct child find returns npos and substr takes the rest.
        const std::string name = file.substr(prefix.size(), file.find('/', prefix.size()) - prefix.size());
        names.push_back(name);
      }
    std::sort(names.begin(), names.end());
    // Several files under one subfolder, or a name present in both maps, give a single entry.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
  }
  bool GetKernel(std::string& name, std::string& rel) override {
    // An empty kernel name makes the query fail.
    if (kernel.empty()) return false;
    name = kernel;
    rel = release;
    return true;
  }
  std::uint64_t GetTotalMemory() override { return memory; }
  std::string GetSdlVersion() override { return sdl; }
  std::string GetVideoDriver() override { return driver; }
  std::string GetRendererName() override { return renderer; }
};

// A processor given by its leaves; a leaf not listed answers zeros.
struct FakeCpuid : sdk::device::CpuidSource {
  bool present = true;
  std::map<std::uint32_t, sdk::device::cpuid_regs_t> leaves;
  bool Present() const override { return present; }
  sdk::device::cpuid_regs_t Raw(std::uint32_t leaf) const override {
    const auto it = leaves.find(leaf);
    return it == leaves.end() ? sdk::device::cpuid_regs_t{} : it->second;
  }
  // Stores `text` (at most 48 bytes) in the brand leaves 0x80000002..4.
  void SetBrand(const std::string& text) {
    char bytes[48] = {};
    // copy takes at most 48 bytes and the rest stay zero, so a shorter brand ends in NUL bytes and
    // a longer one is cut.
    text.copy(bytes, sizeof bytes);
    for (std::uint32_t i = 0; i < 3; ++i) {
      std::uint32_t w[4];
      // Each leaf takes 16 bytes as four 32-bit words in host byte order, the first word going to
      // the first register.
      std::memcpy(w, bytes + 16 * i, 16);
      leaves[0x80000002u + i] = {w[0], w[1], w[2], w[3]};
    }
  }
};
