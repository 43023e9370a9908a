// A type that is complete only in opaque.cpp, held as a nested impl would be.
#pragma once

#include "smart_ptr.h"

struct Opaque;

// Number of Opaque objects destroyed so far.
int OpaqueDestroyed();

struct OpaqueHolder {
  OpaqueHolder();  // makes the Opaque (where it is complete)
  sdk::smart_ptr<Opaque> p;
};
