/*
 * Completes Opaque so its destructor counts destructions.
 */
#include "opaque.h"

namespace {
int destroyed = 0;
}

struct Opaque {
  ~Opaque() { ++destroyed; }
};

int OpaqueDestroyed() { return destroyed; }

OpaqueHolder::OpaqueHolder() : p(new Opaque) {}
