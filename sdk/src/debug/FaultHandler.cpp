/*
 * Installs one handler for SIGSEGV, SIGFPE, SIGILL and SIGBUS. It writes a short fault record to
 * the log, or to stderr while a tracer is attached, and then ends the process through the signal's
 * default action. InstallFaultHandler must run first: it builds the first line for each code
 * outside the handler and sets an alternate signal stack. The handler maps the signal and si_code
 * to an exception_code value, then writes its first line, the code and the fault address. It uses
 * only fixed stack buffers and write calls.
 */
#include "debug/FaultHandler.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "debug/LogSink.h"
#include "debug/SystemError.h"
#include "strings/CodePage.h"

namespace sdk::debug {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGFPE, SIGILL, SIGBUS};

// Fault codes the handler reports; their first log lines are built (as UTF-8)
// when the handler is installed, so the handler itself only copies bytes.
constexpr std::uint32_t kCodes[] = {
    exception_code::kAccessViolation,     exception_code::kStackOverflow,
    exception_code::kInPageError,         exception_code::kDatatypeMisalignment,
    exception_code::kIllegalInstruction,  exception_code::kPrivInstruction,
    exception_code::kIntDivideByZero,     exception_code::kIntOverflow,
    exception_code::kFltDivideByZero,     exception_code::kFltOverflow,
    exception_code::kFltUnderflow,        exception_code::kFltInexactResult,
    exception_code::kFltInvalidOperation, exception_code::kArrayBoundsExceeded,
};
// first_lines[i] belongs to kCodes[i].
constexpr int kCodeCount = sizeof kCodes / sizeof kCodes[0];

std::string* first_lines = nullptr;  // one per kCodes entry; never freed
// The handler runs on this 64 KiB stack, so it can still report when the thread's own stack is
// used up. sigaltstack covers only the thread that calls InstallFaultHandler.
char alternate_stack[64 * 1024];

// `sp` is the interrupted stack pointer (0 when unknown).
std::uint32_t CodeOf(int signal, const siginfo_t* info, std::uintptr_t sp) {
  using namespace exception_code;
  switch (signal) {
    case SIGFPE:
      switch (info->si_code) {
        case FPE_INTOVF: return kIntOverflow;
        case FPE_FLTDIV: return kFltDivideByZero;
        case FPE_FLTOVF: return kFltOverflow;
        case FPE_FLTUND: return kFltUnderflow;
        case FPE_FLTRES: return kFltInexactResult;
        case FPE_FLTINV: return kFltInvalidOperation;
        // FPE_FLTSUB is a subscript out of range, reported as array bounds exceeded.
        case FPE_FLTSUB: return kArrayBoundsExceeded;
        // FPE_INTDIV and every code not listed above count as integer division by zero.
        default: return kIntDivideByZero;
      }
    case SIGILL:
      return info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG ? kPrivInstruction
                                                                         : kIllegalInstruction;
    case SIGBUS:
      return info->si_code == BUS_ADRALN ? kDatatypeMisalignment : kInPageError;
    default: {
      // A fault just below the interrupted stack pointer is a stack overflow.
      const auto address =
          info->si_code > 0 ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
      const std::uintptr_t limit = 64 * 1024;
      // The fault is a stack overflow when it lies less than 64 KiB from sp on either side; with
      // sp at 0x70000000, a fault at 0x6FFFFFF8 matches.
      if (sp != 0 && address != 0 && address < sp + limit && address + limit > sp)
        return kStackOverflow;
      return kAccessViolation;
    }
  }
}

// Appends the decimal or hexadecimal digits of `value` to `out`.
char* Decimal(char* out, unsigned long long value) {
  // 24 places are enough for a 64-bit value: at most 20 decimal or 16 hex digits.
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  while (n) *out++ = digits[--n];
  return out;
}
char* Hex(char* out, unsigned long long value, int min_digits) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = "0123456789ABCDEF"[value & 15];
    value >>= 4;
  } while (value || n < min_digits);
  while (n) *out++ = digits[--n];
  return out;
}
char* Text(char* out, const char* text) {
  while (*text) *out++ = *text++;
  return out;
}

void OnFault(int signal, siginfo_t* info, void* context) {
  std::uintptr_t pc = 0;
  std::uintptr_t sp = 0;
#if defined(__x86_64__)
  if (context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
    // Register context is read only on x86-64; elsewhere pc and sp stay 0 unless the next line
    // sets pc.
    pc = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
  }
#endif
  // With no register context, pc takes the fault address.
  if (pc == 0 && info->si_code > 0) pc = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const std::uint32_t code = CodeOf(signal, info, sp);

  int fd = STDERR_FILENO;
  // With a tracer attached the record goes to stderr; otherwise the log descriptor is opened on
  // first need and stored for later faults.
  if (!detail::TracerAttached()) {
    fd = detail::log_file_descriptor.load();
    if (fd < 0) {
      fd = detail::OpenLogFile();
      if (fd >= 0) detail::log_file_descriptor.store(fd);
    }
  }
  if (fd >= 0 && first_lines) {
    for (int i = 0; i < kCodeCount; ++i) {
      // CodeOf returns only values listed in kCodes, each listed once, so exactly one first line
      // is written.
      if (kCodes[i] == code) detail::WriteAll(fd, first_lines[i].data(), first_lines[i].size());
    }
    // The fixed texts plus at most 8 hex, 20 decimal and 16 hex digits fit well within 160 bytes.
    char line[160];
    char* p = Text(line, "\tERROR_CODE: 0x");
    p = Hex(p, code, 8);
    p = Text(p, "\n\tERROR_ADDR: ");
    p = Decimal(p, pc);
    p = Text(p, " (0x");
    p = Hex(p, pc, 8);
    p = Text(p, ")\n\n");
    detail::WriteAll(fd, line, static_cast<unsigned long>(p - line));
  }

  // End with the signal's default action.
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // Restoring the default keeps raise from entering this handler again. The unblock is needed
  // because the signal stays blocked while its handler runs.
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  // Exit code 128 + signal if raise returns.
  _exit(128 + signal);
}

}  // namespace

void InstallFaultHandler() {
  // The lines are built only on the first call; later calls set up the stack and handlers again.
  if (!first_lines) {
    auto* lines = new std::string[kCodeCount];
    for (int i = 0; i < kCodeCount; ++i) {
      // Built here because building the text allocates, which the handler must not do.
      lines[i] = "ERROR: sdk::debug::system_error(" + strings::ToUtf8(GetExceptionText(kCodes[i])) +
                 ")\n";
    }
    first_lines = lines;
  }

  stack_t stack = {};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);

  struct sigaction action = {};
  action.sa_sigaction = OnFault;
  // SA_SIGINFO supplies siginfo and the register context; SA_ONSTACK selects the alternate stack.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // No other signals are blocked while the handler runs; only the signal being handled is.
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

}  // namespace sdk::debug
