// Counts of the global allocator, for tests that show what a piece of code
// allocates. Only an executable built with kestra_test(... COUNTS_ALLOCATIONS)
// has them: it replaces the global operator new and delete, which hides
// new/delete mismatches from AddressSanitizer in that executable, so such an
// executable holds only the tests that count.
#pragma once

#include <cstddef>

namespace kestra_test {

// Calls of any form of the global operator new since the program started.
long AllocationCount();

// The largest size asked of the global operator new since the last
// ResetLargestAllocation (or the start), in bytes.
std::size_t LargestAllocation();
void ResetLargestAllocation();

}  // namespace kestra_test
