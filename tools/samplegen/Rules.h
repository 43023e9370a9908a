#pragma once
// The rule pictures of the sample game's wipes and crushes ("image/mask"):
// grey, 800x600, 3 bytes per pixel; a brighter pixel switches earlier.
//   rule_lr      left to right
//   rule_circle  an iris opening from the middle
//   rule_blinds  horizontal blinds of 40 rows, each opening downwards

#include <string>
#include <vector>

#include "graphic/Image.h"

namespace samplegen {

std::vector<std::string> RuleNames();
sdk::graphic::Image MakeRule(const std::string& name);

}  // namespace samplegen
