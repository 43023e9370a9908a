/*
 * The base error has no details of its own, so both dumps write nothing.
 */
#include "debug/ErrorBase.h"

namespace sdk::debug {

void error_base::Dump(std::ostream&) const {}

void error_base::DumpIncidental(std::ostream&) const {}

}  // namespace sdk::debug
