// The processor in display texts and feature flags, from the CPUID
// instruction only: no instruction is run to probe a feature. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace sdk::device {

struct cpuid_regs_t {
  std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// The CPUID instruction: the processor's, or a test's.
class CpuidSource {
 public:
  virtual ~CpuidSource() = default;
  // Whether the processor has the instruction.
  virtual bool Present() const = 0;
  // The instruction with EAX = leaf (ECX = 0); only leaves without sub-leaves
  // are asked for.
  virtual cpuid_regs_t Raw(std::uint32_t leaf) const = 0;

  // The running processor (<cpuid.h>; absent on other architectures).
  static const CpuidSource& Processor();
  // The installed source, else the processor.
  static const CpuidSource& Instance();
  // Tests: the source Instance returns from now on; null restores the
  // processor. Not owned.
  static void Install(const CpuidSource* source);
};

class CpuInfo {
 public:
  // From CpuidSource::Instance().
  CpuInfo();
  // From `source`: a leaf is asked only when the instruction is present and
  // the leaf is at most the highest basic leaf (leaf 0's EAX) or, from
  // 0x80000000 up, the highest extended leaf (leaf 0x80000000's EAX). A leaf
  // refused leaves its fields as they were.
  explicit CpuInfo(const CpuidSource& source);

  std::string vendor;  // leaf 0: EBX, EDX, ECX as 12 characters, trimmed
  std::string model;   // leaf 1: FormatModel
  std::string name;    // leaves 0x80000002..4: the brand text, trimmed
  bool mmx = false;         // leaf 1 EDX bit 23, or leaf 0x80000001 EDX bit 22
  bool sse = false;         // leaf 1 EDX bit 25
  bool sse2 = false;        // leaf 1 EDX bit 26
  bool amd3dnow = false;    // leaf 0x80000001 EDX bit 31
  bool amd3dnowExt = false; // leaf 0x80000001 EDX bit 30

  // "family.model.stepping" of leaf 1's EAX: family bits 8-11, plus the
  // extended family (bits 20-27) when it is 15; model bits 4-7, plus the
  // extended model (bits 16-19, not shifted) when it is 15; stepping bits
  // 0-3. 0x00000F29 -> "15.2.9", 0x00020FF2 -> "15.17.2".
  static std::string FormatModel(std::uint32_t eax);
};

}  // namespace sdk::device
