// Must not compile: taking ownership where the type is incomplete would
// instantiate a delete that skips the destructor, and the linker may keep that
// copy for the whole program. Compiled by the test adopt_incomplete_refused.
#include "opaque.h"

Opaque* MakeOpaque();

void Adopt() { sdk::smart_ptr<Opaque> p(MakeOpaque()); }
