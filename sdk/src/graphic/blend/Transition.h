#pragma once
// One frame of a screen transition between two images of one shape.
//
// The pixel data of each image is treated as one flat run of bytes: every
// byte (B, G, R, alpha or grey alike) is blended by itself, and byte k of the
// result depends only on byte k of from, to and rule.
//
// level runs from 0 (all from) to 255 (all to):
//   level <= 0   : dst becomes a copy of from (Copy; to and rule are ignored);
//   level >= 255 : dst becomes a copy of to;
//   1 .. 254     : when from and to (and, for the wipes, rule and from) have
//                  the same shape, dst is given from's shape if it differs
//                  (a new zero-filled buffer) and the frame is blended;
//                  otherwise nothing is drawn.
// Blending runs over whole chunks of 8 bytes from the first byte on; the last
// Size() % 8 bytes of dst are not written (an image of fewer than 8 bytes is
// left as it is). dst may be the same image as from or to, or share its
// buffer: the result is the same as with a separate dst.
//
// Errors pass to the caller with dst unchanged: Copy of an empty image throws
// std::runtime_error "Copy:41"; at levels 1..254 with empty from/to/rule the
// shape checks pass only when all are empty, and then re-creating a non-empty
// dst throws std::runtime_error "Image::Create:58", while an empty dst makes
// taking the pixel data throw std::logic_error "Image::Data:83".

#include "graphic/Image.h"

namespace sdk::graphic {

// Hard-edged wipe: byte k shows to[k] once rule[k] + level reaches 255
// (a higher rule value switches earlier), else from[k].
void RuleWipe(Image& dst, const Image& from, const Image& to, const Image& rule, int level);

// Wipe with a soft edge: with a = clamp(rule[k] + 2 * level - 255, 0, 255),
// dst[k] = from[k] + floor((to[k] - from[k]) * a / 256).
void SoftRuleWipe(Image& dst, const Image& from, const Image& to, const Image& rule, int level);

// Uniform blend: dst[k] = (from[k] * (255 - level) + to[k] * level) >> 8.
// The shift is by 8, so two bytes of 255 give 254.
void CrossFade(Image& dst, const Image& from, const Image& to, int level);

}  // namespace sdk::graphic
