#pragma once

// The script words of the image layers:
//   anime <ms>          step length of the layer actions of this page
//   img [visual]        clears the scene, optionally shows a full-screen visual
//   img0 .. img9 ...    one layer: image names, alignment words (left, right,
//                       center, top, bottom, middle, with in/out), z-order words
//                       (front, back, queued) and animation tokens of the
//                       characters "$<>-+[]^_" with counts (soft/sharp easing)
// Keywords in the parameters are compared byte for byte; tokens act in order,
// and what a line did before an error stays done.
//
// Errors: std::runtime_error "無効なパラメータ" (img with two or more
// parameters, after clearing and setting the visual) and
// "动画指定文字不正确          " (a bad character in an animation token).
class cImageCommand {
public:
  class impl;

  // The process-wide command object, built on first use; building it
  // registers its twelve words in the command table (and builds the scene).
  static cImageCommand& Instance();

  virtual ~cImageCommand() = default;
};
