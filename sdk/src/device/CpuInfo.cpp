/*
 * Reads the processor's identity and features through a CpuidSource. Query takes presence and the
 * highest basic and extended leaves once and then refuses any leaf past them. The CpuInfo
 * constructor fills vendor, brand name, model and flags only from the leaves Query accepts.
 * Instance prefers an installed source over the processor.
 */
#include "device/CpuInfo.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include <cstring>

#include "strings/Strings.h"

namespace sdk::device {

namespace {

class ProcessorCpuid : public CpuidSource {
 public:
  bool Present() const override {
#if defined(__i386__) || defined(__x86_64__)
    // __get_cpuid_max with leaf 0 returns the highest basic leaf, and 0 when the processor lacks
    // the instruction.
    return __get_cpuid_max(0, nullptr) != 0;
#else
    return false;
#endif
  }
  cpuid_regs_t Raw(std::uint32_t leaf) const override {
    cpuid_regs_t r;
#if defined(__i386__) || defined(__x86_64__)
    // The sub-leaf in ECX is fixed at 0; on other architectures r stays all zeros.
    __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
#else
    (void)leaf;
#endif
    return r;
  }
};

// CPUID guarded by presence and the highest leaves, taken once per query.
class Query {
 public:
  explicit Query(const CpuidSource& source) : m_source(source), m_present(source.Present()) {
    if (!m_present) return;
    m_maxBasic = source.Raw(0).eax;
    m_maxExtended = source.Raw(0x80000000u).eax;
  }
  bool operator()(std::uint32_t leaf, cpuid_regs_t& regs) const {
    if (!m_present) return false;
    // Extended leaves are checked against their own maximum: with m_maxExtended at 0x80000004 the
    // three brand leaves pass, but 0x80000005 is refused.
    if (leaf < 0x80000000u ? leaf > m_maxBasic : leaf > m_maxExtended) return false;
    regs = m_source.Raw(leaf);
    return true;
  }

 private:
  const CpuidSource& m_source;
  bool m_present;
  std::uint32_t m_maxBasic = 0, m_maxExtended = 0;
};

const CpuidSource* g_installed = nullptr;

bool Bit(std::uint32_t value, int bit) { return (value >> bit) & 1u; }

}  // namespace

const CpuidSource& CpuidSource::Processor() {
  static const ProcessorCpuid processor;
  return processor;
}

const CpuidSource& CpuidSource::Instance() { return g_installed ? *g_installed : Processor(); }

void CpuidSource::Install(const CpuidSource* source) { g_installed = source; }

CpuInfo::CpuInfo() : CpuInfo(CpuidSource::Instance()) {}

CpuInfo::CpuInfo(const CpuidSource& source) {
  const Query cpuid(source);
  cpuid_regs_t r;
  if (cpuid(0, r)) {
    // Thirteen bytes: the 12 vendor characters in EBX, EDX, ECX order, then a terminating zero.
    char text[13] = {};
    std::memcpy(text, &r.ebx, 4);
    std::memcpy(text + 4, &r.edx, 4);
    std::memcpy(text + 8, &r.ecx, 4);
    vendor = strings::Trim(text);
  }

  char brand[49] = {};
  bool named = true;
  // The brand is kept only if all three leaves answer; a refused leaf ends the loop and leaves
  // name unchanged.
  for (std::uint32_t i = 0; i < 3 && named; ++i) {
    named = cpuid(0x80000002u + i, r);
    if (named) {
      const std::uint32_t words[4] = {r.eax, r.ebx, r.ecx, r.edx};
      std::memcpy(brand + 16 * i, words, 16);
    }
  }
  if (named) name = strings::Trim(brand);

  if (cpuid(1, r)) {
    mmx = Bit(r.edx, 23);
    sse = Bit(r.edx, 25);
    sse2 = Bit(r.edx, 26);
    model = FormatModel(r.eax);
  }
  if (cpuid(0x80000001u, r)) {
    // Leaf 0x80000001 can only set mmx, never clear what leaf 1 set.
    if (Bit(r.edx, 22)) mmx = true;
    amd3dnow = Bit(r.edx, 31);
    amd3dnowExt = Bit(r.edx, 30);
  }
}

std::string CpuInfo::FormatModel(std::uint32_t eax) {
  int family = int((eax >> 8) & 0xF);
  int model = int((eax >> 4) & 0xF);
  const int stepping = int(eax & 0xF);
  if (family == 15) family += int((eax >> 20) & 0xFF);
  if (model == 15) model += int((eax >> 16) & 0xF);
  return strings::Format("%d.%d.%d", family, model, stepping);
}

}  // namespace sdk::device
