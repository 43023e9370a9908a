#pragma once
#include <cstdint>
#include <vector>

// The program's icon, drawn here rather than kept as a file: a gold
// five-pointed star on a night-blue square with rounded corners.
// side: the width and height in pixels (1 to 256). Returns side x side
// values 0xAARRGGBB, row by row from the top; edges are anti-aliased.
std::vector<std::uint32_t> MakeWindowIcon(int side);
