// Keeps the media framework initialised while any com_ptr is alive.
#pragma once

namespace sdk::device {

// Counts the live com_ptr objects of the process. The construction that finds
// the count at 0 calls the start routine, the destruction that brings it back
// to 0 calls the stop routine (both set with SetFrameworkRoutines; none by
// default). Main thread only: the count has no lock.
class ComBase {
 public:
  ComBase();
  ~ComBase();
  ComBase(const ComBase&) = delete;
  ComBase& operator=(const ComBase&) = delete;

  // Number of live ComBase objects.
  static int LiveCount();

  // The routines that start and stop the media framework (either may be null).
  // Set them before the first com_ptr is built.
  static void SetFrameworkRoutines(void (*start)(), void (*stop)());
};

}  // namespace sdk::device
