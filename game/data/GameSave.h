#pragma once

class cSaveData;

// The save manager: owner of the folder "save" beside the program.
//
// Save files: the numbered slots "data00.dat".."data99.dat", the quick saves
// "qdata0.dat" (newest) to "qdata2.dat", and exported files anywhere:
//   the save tag "SaveData:KestraKestra" (length byte 21 + 21 bytes)
//   six blocks, each after its byte length as u32 big-endian:
//     1 "SaveInfo" (cSaveData)        taken when saving, never applied
//     2 "ParamData" (cGameParam)      the turn's snapshot (bank L, chapter)
//     3 "ScriptData" (cGameCore)      the turn's snapshot
//     4 "ImageData" (cImageView)      the turn's snapshot
//     5 "SoundData" (cSoundAction)    taken when saving
//     6 "LogData" (cLogData)          taken when saving
//   the save tag again
// so a file is 68 bytes plus its blocks.
//
// A load resumes at the start of the turn the save was made in: the turn's
// lines run again over the variables and the scene as they stood before
// them, so what they change counts once. Sounds are as they played when
// saving; the turn's looping sounds are found playing and go on, and
// one-shot sounds are not saved, so each sound of the turn plays once.
//
// The base files, rewritten as a whole by SaveBase and read by LoadBase, each
// hold the save tag, the owner's record, and the tag again:
//   "static.dat"  the global variable banks (cGameParam::SaveStatic)
//   "readed.dat"  the read-line log (sdk::script::ScriptLogger::Save)
//   "config.dat"  the settings (cConfig::Save of Config)
//
// Every file is written to a temporary file in the same folder, flushed and
// then renamed over the old one, so a failure (or a crash) leaves the old file
// intact; the temporary files a crash leaves ("<own name>.XXXXXX") are
// removed at start (LoadBase) and before every save. A load reads and
// decodes every block before it applies any, so a damaged file changes
// nothing in the running game.
//
// The backlog record holds every entry but the newest when that message came
// in the turn the save was made in (the reading mode), since a load runs the
// turn again and shows it once more; otherwise (a choice, the map, any other
// screen) it holds them all.
//
// Main thread only.
class cGameSave {
public:
  class impl;

  // The process-wide save manager over "save" beside the program, built on
  // first use (or the one installed).
  static cGameSave* Instance();
  // Tests: the object Instance returns from now on; null restores the real one.
  static void Install(cGameSave* save);

  // Replaces the records of the current turn (variables, interpreter and
  // image view), taken at the start of every turn of the run loop. Before the
  // first snapshot a save takes the variables as they are.
  virtual void Snapshot() = 0;
  // SaveData of slot 0..99 ("data%02d.dat").
  virtual void Save(int slot) = 0;
  // LoadData of slot 0..99.
  virtual void Load(int slot) = 0;
  // Saves to "qdata0.dat"; only once the new file is complete do the older
  // quick saves move down one ("qdata0" -> "qdata1" -> "qdata2", the oldest
  // dropped), each name replaced by a complete copy at once, and the new one
  // lands last. A failure leaves all three as they were; a crash at any
  // moment leaves every quick save but the oldest under one of the names, and
  // "qdata0.dat" in place whenever it was there before.
  virtual void QuickSave() = 0;
  // LoadData of quick save 0..2.
  virtual void QuickLoad(int n) = 0;
  // Writes the current game as a save file at `path` (CP936), creating the
  // save folder but not the folder of `path`. Any failure is logged and
  // thrown as std::runtime_error "保存失败  "; the file at `path` stays as it
  // was.
  virtual void SaveData(const char* path) = 0;
  // Restores the game from the save file at `path`: reads and decodes all
  // blocks, then applies the interpreter (which ends every open screen loop),
  // the variables, the scene, the sound channels and the backlog. A missing,
  // damaged or foreign file is logged and thrown as std::runtime_error
  // "读取失败  ", and the game is as it was. A sound that fails to restart is
  // only logged.
  virtual void LoadData(const char* path) = 0;
  // The slot of the "data??.dat" file written last, or -1 when there is none.
  virtual int GetLatestSlot() = 0;
  // Fills `info` from the first block of slot 0..99's file; false, with
  // `info` cleared, when the file is missing or unreadable.
  virtual bool GetSaveInfo(int slot, cSaveData& info) = 0;
  virtual bool GetQuickSaveInfo(int n, cSaveData& info) = 0;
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
