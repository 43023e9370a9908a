#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "stream/Stream.h"

// The settings record: every setting the player can change. The one record is
// the static object `Config` below, built before main and read directly by the
// code each setting concerns. The configuration sheet writes its fields and
// calls Apply; the save manager stores it as "config.dat" (record "ConfigData").
//
// Main thread only.
class cConfig {
public:
  // One actor of the voice switch, from a line of "sys_actors.txt".
  struct voice_mask_t {
    std::string name;                   // as the sheet lists it
    std::vector<std::string> prefixes;  // voice-file prefixes; empty: the catch-all actor
    bool enabled = true;                // the actor's voices are played

    // Some prefix equals `prefix`, ASCII letters compared without case.
    bool Contains(const char* prefix) const;
  };

  // Number of configurable inputs (entries of keyMap).
  static constexpr int kKeyCount = 21;

  // Defaults (below) and the actor list read from "sys_actors.txt" in the
  // data folder "system". Never throws: when the actor list cannot be read the
  // list stays empty, and the error is kept for the diagnostic log
  // (DeferStartupError: nothing before main writes the log).
  cConfig();
  // Defaults and the actor list parsed from `actorsText` (the file's text);
  // reads no file.
  explicit cConfig(const std::string& actorsText);
  virtual ~cConfig();
  cConfig(const cConfig&) = default;
  cConfig& operator=(const cConfig&) = default;

  // Text speeds, 0..speedMax; speedMax shows a page at once.
  int32_t readSpeed;         // pages read before (default 2)
  int32_t unreadSpeed;       // unread pages (default 2)
  // Auto-mode waits.
  int32_t autoWaitPerChar;   // units of 10 ms per character, 0..autoWaitPerCharMax (15)
  int32_t autoWaitPerPage;   // units of 100 ms per page, 0..autoWaitPerPageMax (25)
  // Tops of the scales; constants, not saved.
  int32_t speedMax;            // 4
  int32_t autoWaitPerCharMax;  // 30
  int32_t autoWaitPerPageMax;  // 50

  std::string fontName;      // message font face (CP932 bytes of "ＭＳ ゴシック" by default)
  // Flags, 0 or 1.
  uint8_t fontBold;              // fake bold (0)
  uint8_t fontOutline;           // black outline, wins over the shadow (1)
  uint8_t fontShadow;            // black shadow (0)
  uint8_t fullScreen;            // full screen instead of a window (0)
  uint8_t noEffects;             // layer actions and transitions finish at once (0)
  uint8_t simpleEffects;         // every transition is a cross-fade (0)
  uint8_t noPopupHelp;           // no labels over the focused spot in reading mode (0)
  uint8_t hideCursor;            // pointer hidden after 3000 ms still (0)
  uint8_t autoMoveCursor;        // pointer moved onto the first linked spot (0)
  uint8_t skipUnread;            // skip mode runs over unread text (0)
  uint8_t keepSkipOnChoice;      // state words do not end skip mode (0)
  uint8_t noOpeningMovie;        // the word "movie" plays nothing (0)
  uint8_t noSystemScriptStaging; // no opening animations of the system screens (0)
  uint8_t noQuitConfirm;         // closing asks nothing (0)
  uint8_t noOverwriteConfirm;    // overwriting a save slot asks nothing (0)

  // Master volumes, 0..volumeMax.
  int32_t bgmVolume;    // channel 0 (music) and movies (50)
  int32_t envVolume;    // channel 1 (ambient) (50)
  int32_t voiceVolume;  // channel 3 (voice) (100)
  int32_t seVolume;     // channels 2 and 4 (sound effects, system sounds) (100)
  int32_t volumeMax;    // 100; constant, not saved

  uint8_t noSystemSE;       // system sounds (channel 4) off (0)
  uint8_t keepVoiceOnPage;  // the voice outlives its page (0)
  uint8_t duckBgmOnVoice;   // music at half volume under a voice (0)

  // SystemCommand of each configurable input, by index: 0 Space, 1 right
  // button up, 2 middle button up, 3 wheel up, 4 wheel down, 5..16 F1..F12,
  // 17..20 joystick buttons 1..4. Defaults 1, 18, 2, 5, 1, 3, 2, 8, 9, 7, 6,
  // 12, 13, 10, 11, 0, 0, 1, 16, 4, 3.
  int8_t keyMap[kKeyCount];

  // One voice switch per actor, in file order.
  std::vector<voice_mask_t> voiceMasks;

  // Text sprites due `ms` milliseconds after a page was shown, at the read or
  // unread speed s: (s + 2) * ms / 100, or -1 (all at once) when s >= speedMax.
  int GetGlyphCount(int ms, bool read) const;
  // Auto-mode wait of a page of `chars` characters, in milliseconds:
  // autoWaitPerPage * 100 + autoWaitPerChar * 10 * chars.
  int GetAutoWait(int chars) const;
  // The command keyMap gives the input code `key` (an eKeyCode: 3, 4, 11, 12,
  // 15, 22..33, 34..37); 0 for every other code.
  int8_t GetKeyCommand(int key) const;
  // Whether the voice file may be played: the actor listing its first three
  // bytes decides; otherwise the last catch-all actor; otherwise true.
  bool IsVoiceOn(const char* voice) const;

  // Makes the settings take effect: the message window lays out again, the
  // main window takes the screen mode, the sound manager the volumes (through
  // cServiceLinks; links not set are skipped). It also writes the errors kept
  // from before main and not yet reported to the diagnostic log.
  void Apply();

  // Writes the record "ConfigData" at the stream's position: tag, the four
  // speeds and waits (i32 LE), font name (length byte + bytes), 15 flag bytes,
  // four volumes (i32 LE), 3 flag bytes, 21 key entries (i32 LE, sign-widened),
  // one `enabled` byte per actor. 146 + name length + actors bytes.
  void Save(sdk::stream::stream_out& out) const;
  // Reads that record. A wrong tag throws std::runtime_error
  // "cConfig::Load:262"; a record cut short throws the stream's error. Either
  // way nothing changes: the record is read whole before it is applied. Values
  // outside their scales are clamped into them; a key entry that is no system
  // command (outside 0..21) becomes 0; flag bytes other than 0 become 1. One
  // voice byte is read per actor of the present list.
  void Load(sdk::stream::stream_in& in);

  // Replaces the actor list with the one parsed from `text`: per line, fields
  // split at blanks, tabs, CR and LF; lines of fewer than two fields are
  // skipped; the first field is the name, every further field but "*" a prefix.
  void ParseActors(const std::string& text);

private:
  void SetDefaults();
};

// The one settings record.
extern cConfig Config;
