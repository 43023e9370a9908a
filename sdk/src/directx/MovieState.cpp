/*
 * One function pointer set by the movie player; unset, it answers false.
 */
#include "directx/MovieState.h"

namespace sdk::directx {

namespace {
bool (*g_query)() = nullptr;
}

void SetMoviePlayingQuery(bool (*query)()) { g_query = query; }

bool IsMoviePlaying() { return g_query && g_query(); }

}  // namespace sdk::directx
