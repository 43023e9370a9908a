#pragma once

// The save manager: owner of the folder "save" beside the program.
//
// The base files, rewritten as a whole by SaveBase and read by LoadBase, each
// hold the save tag "SaveData:KestraKestra" (length byte + 21 bytes), the
// owner's record, and the tag again:
//   "static.dat"  the global variable banks (cGameParam::SaveStatic)
//   "readed.dat"  the read-line log (sdk::script::ScriptLogger::Save)
//   "config.dat"  the settings (cConfig::Save of Config)
// Every file is written to a temporary file in the same folder, flushed and
// then renamed over the old one, so a failure leaves the old file intact.
//
// Main thread only.
class cGameSave {
public:
  class impl;

  // The process-wide save manager over "save" beside the program, built on
  // first use.
  static cGameSave* Instance();

  // Replaces the records of the current turn (interpreter and image view),
  // taken at the start of every turn of the run loop.
  virtual void Snapshot() = 0;
  // Creates the save folder and writes the three base files. A failing file is
  // written to the diagnostic log and the next one is still written.
  virtual void SaveBase() = 0;
  // Reads "readed.dat", "static.dat" and "config.dat" where they exist (a
  // failing one is logged and the next still read), then applies the settings
  // (Config.Apply) in every case.
  virtual void LoadBase() = 0;

protected:
  ~cGameSave() = default;
};
