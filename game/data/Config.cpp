/*
 * Implements the settings record: defaults, the actor voice list parsed from text, derived timings
 * and key lookups, and a binary record written and read field by field in one fixed order.
 * FirstFlags and SoundFlags list the flag fields once, so SetDefaults, Save and Load walk them in
 * the same order, on which the stored layout depends. Load reads into a copy and assigns it only
 * after the whole record has been read and every value brought into range. Integers are stored as
 * four little-endian bytes.
 */
#include "data/Config.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "data/GameData.h"
#include "data/ServiceLinks.h"
#include "strings/Strings.h"

namespace {

const char kTag[] = "ConfigData";

// "ＭＳ ゴシック" in code page 932, the stored default face.
const char kDefaultFont[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// Highest SystemCommand number an input may be bound to.
constexpr int kLastSystemCommand = 21;

// Sized by kKeyCount so that SetDefaults can memcpy it over keyMap whole.
const int8_t kDefaultKeys[cConfig::kKeyCount] = {1, 18, 2, 5, 1, 3, 2, 8, 9, 7, 6,
                                                 12, 13, 10, 11, 0, 0, 1, 16, 4, 3};

// Splits the value lowest byte first regardless of host byte order; e.g. -2 becomes FE FF FF FF.
void WriteInt(sdk::stream::stream_out& out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16),
                                  static_cast<unsigned char>(v >> 24)};
  out.Write(bytes, 4);
}

int32_t ReadInt(sdk::stream::stream_in& in) {
  unsigned char bytes[4];
  in.Read(bytes, 4);
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                              (static_cast<uint32_t>(bytes[2]) << 16) |
                              (static_cast<uint32_t>(bytes[3]) << 24));
}

void WriteByte(sdk::stream::stream_out& out, uint8_t value) { out.Write(&value, 1); }

// Any nonzero byte reads as 1, so loaded flags come back only as 0 or 1.
uint8_t ReadFlag(sdk::stream::stream_in& in) {
  uint8_t value = 0;
  in.Read(&value, 1);
  return value != 0 ? 1 : 0;
}

// Clamps into 0..top; e.g. a stored speed of 9 with speedMax 4 becomes 4, and -3 becomes 0.
int32_t Clamp(int32_t value, int32_t top) { return std::clamp<int32_t>(value, 0, top); }

// The flags of the record, in stored order.
template <class T>
auto FirstFlags(T& c) {
  // The order here is the stored order; moving an entry changes the layout that Save writes and
  // Load expects.
  return std::array<decltype(&c.fontBold), 15>{
      &c.fontBold,       &c.fontOutline,     &c.fontShadow,           &c.fullScreen,
      &c.noEffects,      &c.simpleEffects,   &c.noPopupHelp,          &c.hideCursor,
      &c.autoMoveCursor, &c.skipUnread,      &c.keepSkipOnChoice,     &c.noOpeningMovie,
      &c.noSystemScriptStaging, &c.noQuitConfirm, &c.noOverwriteConfirm};
}

template <class T>
auto SoundFlags(T& c) {
  return std::array<decltype(&c.noSystemSE), 3>{&c.noSystemSE, &c.keepVoiceOnPage,
                                                &c.duckBgmOnVoice};
}

}  // namespace

bool cConfig::voice_mask_t::Contains(const char* prefix) const {
  // A null prefix is compared as an empty string, which matches only an empty stored prefix.
  const std::string wanted = prefix ? prefix : "";
  for (const std::string& p : prefixes)
    if (sdk::strings::EqualsNoCase(p, wanted)) return true;
  return false;
}

cConfig::cConfig() {
  SetDefaults();
  try {
    std::string text;
    cGameData::Instance()->LoadText(text, "system", "sys_actors.txt");
    ParseActors(text);
  } catch (...) {
    // Kept, not logged: nothing before main writes the log.
    DeferStartupError(std::current_exception());
  }
}

cConfig::cConfig(const std::string& actorsText) {
  SetDefaults();
  ParseActors(actorsText);
}

cConfig::~cConfig() = default;

void cConfig::SetDefaults() {
  speedMax = 4;
  autoWaitPerCharMax = 30;
  autoWaitPerPageMax = 50;
  volumeMax = 100;
  fontName = kDefaultFont;
  for (uint8_t* flag : FirstFlags(*this)) *flag = 0;
  for (uint8_t* flag : SoundFlags(*this)) *flag = 0;
  fontOutline = 1;
  voiceMasks.clear();

  // Defaults sit at the middle of each scale and depend on the maxima set above; e.g. speedMax 4
  // gives speed 2, autoWaitPerPageMax 50 gives 25.
  readSpeed = speedMax / 2;
  unreadSpeed = speedMax / 2;
  autoWaitPerChar = autoWaitPerCharMax / 2;
  autoWaitPerPage = autoWaitPerPageMax / 2;
  bgmVolume = volumeMax / 2;
  envVolume = volumeMax / 2;
  voiceVolume = volumeMax;
  seVolume = volumeMax;

  std::memcpy(keyMap, kDefaultKeys, sizeof keyMap);
}

void cConfig::ParseActors(const std::string& text) {
  voiceMasks.clear();
  for (const std::string& line : sdk::strings::SplitLines(text)) {
    const std::vector<std::string> fields = sdk::strings::Split(line, " \t\r\n");
    // A line needs a name and at least one more field; a line whose only further fields are "*"
    // yields an actor with no prefixes, the catch-all.
    if (fields.size() < 2) continue;
    voice_mask_t actor;
    actor.name = fields[0];
    for (size_t i = 1; i < fields.size(); ++i)
      if (fields[i] != "*") actor.prefixes.push_back(fields[i]);
    actor.enabled = true;
    voiceMasks.push_back(std::move(actor));
  }
}

int cConfig::GetGlyphCount(int ms, bool read) const {
  const int32_t speed = read ? readSpeed : unreadSpeed;
  // At or above speedMax the page shows at once (-1). E.g. speed 2 and ms 500: (2 + 2) * 500 / 100
  // = 20 sprites.
  if (speed >= speedMax) return -1;
  // Computed in 64 bits: a long page time must not overflow.
  return static_cast<int>((static_cast<int64_t>(speed) + 2) * ms / 100);
}

int cConfig::GetAutoWait(int chars) const {
  // E.g. autoWaitPerPage 25 and autoWaitPerChar 15 with 40 characters: 2500 + 6000 = 8500 ms.
  return static_cast<int>(static_cast<int64_t>(autoWaitPerPage) * 100 +
                          static_cast<int64_t>(autoWaitPerChar) * 10 * chars);
}

int8_t cConfig::GetKeyCommand(int key) const {
  // Codes 22..33 map to entries 5..16 and codes 34..37 to entries 17..20; e.g. code 25 reads
  // keyMap[8].
  if (key >= 22 && key <= 33) return keyMap[5 + key - 22];
  if (key >= 34 && key <= 37) return keyMap[17 + key - 34];
  switch (key) {
    case 3: return keyMap[1];
    case 4: return keyMap[2];
    case 11: return keyMap[3];
    case 12: return keyMap[4];
    case 15: return keyMap[0];
    default: return 0;
  }
}

bool cConfig::IsVoiceOn(const char* voice) const {
  const std::string name = voice ? voice : "";
  const std::string prefix = name.substr(0, 3);
  bool result = true;
  for (const voice_mask_t& actor : voiceMasks) {
    // A catch-all does not end the search: the last one seen becomes the fallback, but a prefixed
    // actor that matches returns at once, wherever it stands in the list.
    if (actor.prefixes.empty()) {
      result = actor.enabled;
    } else if (actor.Contains(prefix.c_str())) {
      return actor.enabled;
    }
  }
  return result;
}

void cConfig::Apply() {
  ReportStartupErrors();
  cServiceLinks& links = cServiceLinks::Instance();
  if (links.relayoutText) links.relayoutText();
  if (links.applyScreenMode) links.applyScreenMode();
  if (links.applySoundConfig) links.applySoundConfig();
}

void cConfig::Save(sdk::stream::stream_out& out) const {
  sdk::stream::WriteString(out, kTag);
  WriteInt(out, readSpeed);
  WriteInt(out, unreadSpeed);
  WriteInt(out, autoWaitPerChar);
  WriteInt(out, autoWaitPerPage);
  sdk::stream::WriteString(out, fontName);
  for (const uint8_t* flag : FirstFlags(*this)) WriteByte(out, *flag);
  WriteInt(out, bgmVolume);
  WriteInt(out, envVolume);
  WriteInt(out, voiceVolume);
  WriteInt(out, seVolume);
  for (const uint8_t* flag : SoundFlags(*this)) WriteByte(out, *flag);
  for (int8_t key : keyMap) WriteInt(out, key);
  // Only the enabled bytes are stored, not names or prefixes, so Load pairs them with the current
  // actor list by position.
  for (const voice_mask_t& actor : voiceMasks) WriteByte(out, actor.enabled ? 1 : 0);
}

void cConfig::Load(sdk::stream::stream_in& in) {
  if (sdk::stream::ReadString(in) != kTag) throw std::runtime_error("cConfig::Load:262");

  // Read into a copy, so that a record cut short changes nothing.
  cConfig next(*this);
  next.readSpeed = Clamp(ReadInt(in), speedMax);
  next.unreadSpeed = Clamp(ReadInt(in), speedMax);
  next.autoWaitPerChar = Clamp(ReadInt(in), autoWaitPerCharMax);
  next.autoWaitPerPage = Clamp(ReadInt(in), autoWaitPerPageMax);
  next.fontName = sdk::stream::ReadString(in);
  for (uint8_t* flag : FirstFlags(next)) *flag = ReadFlag(in);
  next.bgmVolume = Clamp(ReadInt(in), volumeMax);
  next.envVolume = Clamp(ReadInt(in), volumeMax);
  next.voiceVolume = Clamp(ReadInt(in), volumeMax);
  next.seVolume = Clamp(ReadInt(in), volumeMax);
  for (uint8_t* flag : SoundFlags(next)) *flag = ReadFlag(in);
  for (int8_t& key : next.keyMap) {
    // Only the low byte counts; e.g. a stored 0x00000103 gives 3, while 0xFF gives -1 and falls
    // back to 0.
    const int8_t command = static_cast<int8_t>(ReadInt(in) & 0xFF);
    key = (command >= 0 && command <= kLastSystemCommand) ? command : 0;
  }
  for (voice_mask_t& actor : next.voiceMasks) actor.enabled = ReadFlag(in) != 0;
  *this = std::move(next);
}

cConfig Config;
