#pragma once
// Error plumbing shared by the libpng reader and writer. libpng reports
// errors by longjmp, so no C++ exception may cross its frames: callbacks
// store the exception here and raise a libpng error instead; the caller
// rethrows once the library has returned and its structures are freed.

#include <png.h>

#include <exception>

namespace sdk::graphic::libpng {

struct ErrorState {
  std::exception_ptr pending;  // exception caught inside a callback
};

// Error function: longjmps to the jump buffer armed by the caller.
[[noreturn]] void OnError(png_structp png, png_const_charp message);
// Warning function: warnings (e.g. colour profile notes) are ignored.
void OnWarning(png_structp png, png_const_charp message);
// Raises a libpng error after a callback stored its exception in the
// ErrorState (the error pointer). Call only outside any catch block.
[[noreturn]] void Fail(png_structp png);

// Runs `action` inside a libpng callback: an exception it throws is stored
// in the ErrorState and turned into a libpng error once the handler is left
// (the longjmp must not leave a catch block).
template <class Action>
void Guard(png_structp png, Action&& action) {
  bool failed = false;
  try {
    action();
  } catch (...) {
    static_cast<ErrorState*>(png_get_error_ptr(png))->pending = std::current_exception();
    failed = true;
  }
  if (failed) Fail(png);
}

}  // namespace sdk::graphic::libpng
