// Whether a movie is playing in the game window, as the movie player tells.
#pragma once

namespace sdk::directx {

// The movie player sets the routine that answers whether a movie plays;
// until one is set (or after it is set to null) no movie plays.
void SetMoviePlayingQuery(bool (*query)());
bool IsMoviePlaying();

}  // namespace sdk::directx
