#pragma once

// The script words of the screen effects (cEffectAction); each blocks until
// its effect is done:
//   page            shows the scene now, without its transition
//   wait [ms]       page, then waits ms (advance or skip end it)
//   shake options   page, then shakes: amplitudes 8 and 8 pixels, 500 ms;
//                   "short" halves the time, "long" doubles it, "xonly" and
//                   "yonly" keep one axis, "big" doubles and "small" halves
//                   both amplitudes, "once" makes it 50 ms whatever the
//                   others did; in line order, compared case-sensitively;
//                   other words are passed over; doubling saturates
//   flash [colour] [count]
//                   page, then count (1) flashes in the colour (white): a
//                   word beginning with a digit is the count, any other a
//                   colour name of the word "color" (any case; unknown
//                   names keep the colour); later words win
// Numbers are signed decimal numbers (values beyond int saturate).
//
// Errors: std::runtime_error "無効なパラメータ" for "page" with any parameter
// and "wait" with two or more; nothing is shown then.
class cEffectCommand {
public:
  class impl;

  // The process-wide command object, built on first use; building it
  // registers its four words in the command table.
  static cEffectCommand& Instance();

  virtual ~cEffectCommand() = default;
};
