#pragma once

// The script words of the scene's transitions; each sets the transition of
// the next page whose scene changed (cTransitAction):
//   fade <ms>                  cross-fade
//   wipe <rule> [ms]           hard rule wipe
//   wipe2 <rule> [ms]          soft rule wipe
//   crush <rule> [ms]          the old picture falls away
//   crush2 <rule> [ms]         the same, backwards
// ms is a signed decimal number (no digits give 0, values beyond int
// saturate), 500 when left out; 0 or less shows the new scene at once. rule
// names a picture of "image/mask" (".png" by default).
//
// Every word first completes the layer moves queued before it, also when
// the line then fails.
//
// Errors: std::runtime_error "パラメータが必要" (no parameter), "パラメータが無効"
// ("fade" with two or more, the others with three or more); both leave the
// pending transition as it was. A rule picture that cannot be loaded throws
// the game-data error and also leaves it as it was.
class cTransitCommand {
public:
  class impl;

  // The process-wide command object, built on first use; building it
  // registers its five words in the command table.
  static cTransitCommand& Instance();

  virtual ~cTransitCommand() = default;
};
