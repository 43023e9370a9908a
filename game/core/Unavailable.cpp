/*
 * Writes one tagged line per unavailable feature to the diagnostic log.
 */
#include "core/Unavailable.h"

#include <ostream>

#include "debug/LogStream.h"

void LogUnavailable(const char* what) {
  sdk::debug::log_stream() << "UNAVAILABLE: " << what << std::endl;
}
