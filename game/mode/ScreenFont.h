#pragma once

// The face of the screens' own texts (choices, backlog names and texts).
inline constexpr const char kScreenFace[] = "ＭＳ ゴシック";
