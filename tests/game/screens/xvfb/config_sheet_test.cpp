// The configuration sheet with real GTK pages under a virtual X server, the
// game itself headless: each test opens it through cConfigPage::OpenSheet
// and drives its widgets from the sheet's run hook, as a player would.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../../sdk/device/FakeSystemSource.h"
#include "DialogAnswer.h"
#include "core/SystemCommand.h"
#include "data/Config.h"
#include "data/ServiceLinks.h"
#include "device/FontList.h"
#include "device/FontLookup.h"
#include "gui/GtkHost.h"
#include "gui/PropertySheet.h"
#include "screens/ConfigPage.h"
#include "screens/ConfigPageOperate.h"
#include "screens/ConfigPageSound.h"
#include "screens/ConfigPageVersion.h"
#include "screens/ConfigPageView.h"
#include "sound/SilentSound.h"
#include "stream/StreamBuffer.h"
#include "strings/CodePage.h"

namespace {

using sdk::gui::PropertySheet;

enum { kView, kSound, kOperate, kVersion };

// Channels that play whatever they are given; a name listed missing throws,
// as a sound that cannot be loaded does.
struct SoundRecorder : cSilentSound {
  int master[5] = {};
  bool playing[5] = {};
  std::vector<std::string> calls;
  std::set<std::string> missing;
  int loads = 0;
  bool saved[5] = {};

  void Play(eSoundChannel c, const char* name, bool loop) override {
    calls.push_back("play " + std::to_string(c) + " " + name + (loop ? " loop" : ""));
    if (missing.count(name)) throw std::runtime_error(std::string("数据  : sound ") + name);
    playing[c] = true;
  }
  void Stop(eSoundChannel c) override {
    calls.push_back("stop " + std::to_string(c));
    playing[c] = false;
  }
  void SetVolume(eSoundChannel c, int v) override { calls.push_back("volume " + std::to_string(c) + " " + std::to_string(v)); }
  void SetMasterVolume(eSoundChannel c, int v) override { master[c] = v; }
  bool IsPlaying(eSoundChannel c) override { return playing[c]; }
  void Save(sdk::stream::stream_out& out) override {
    std::copy(playing, playing + 5, saved);
    out.Write("S", 1);
  }
  void Load(sdk::stream::stream_in& in) override {
    char mark = 0;
    in.Read(&mark, 1);
    if (mark == 'S') std::copy(saved, saved + 3, playing);
    ++loads;
  }
  void ApplyConfig() override {
    master[0] = Config.bgmVolume;
    master[1] = Config.envVolume;
    master[2] = master[4] = Config.seVolume;
    master[3] = Config.voiceVolume;
  }
};

// The settings record as stored.
std::string Stored(const cConfig& config) {
  sdk::stream::buffer_io out;
  config.Save(out);
  std::string bytes(std::size_t(out.GetSize()), '\0');
  out.SetPos(0);
  out.Read(bytes.data(), int(bytes.size()));
  return bytes;
}

class ConfigSheetTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(sdk::gui::GtkHost::Open()) << "no display: run under tests/support/xvfb_run.sh"; }

  void SetUp() override {
    config_ = Config;
    links_ = cServiceLinks::Instance();
    cServiceLinks::Instance().applySoundConfig = [this] {
      sound_.ApplyConfig();
      ++applied_;
    };
    cSoundAction::Install(&sound_);
    sound_.ApplyConfig();
  }
  void TearDown() override {
    PropertySheet::SetRunHook(nullptr);
    cSoundAction::Install(nullptr);
    cServiceLinks::Instance() = links_;
    Config = config_;
  }

  // Opens the sheet and lets `drive` answer it: true is OK.
  void Open(std::function<bool(PropertySheet&)> drive) {
    PropertySheet::SetRunHook(std::move(drive));
    cConfigPage::OpenSheet();
  }

  static void Slide(PropertySheet& s, int page, int id, int value) {
    gtk_range_set_value(GTK_RANGE(s.Item(page, id)), value);
  }
  static void Choose(PropertySheet& s, int page, int id, int index) {
    gtk_combo_box_set_active(GTK_COMBO_BOX(s.Item(page, id)), index);
  }
  static int Chosen(PropertySheet& s, int page, int id) {
    return gtk_combo_box_get_active(GTK_COMBO_BOX(s.Item(page, id)));
  }
  // The command (item data) chosen in a list; -1 for none.
  static int ChosenData(PropertySheet& s, int page, int id) {
    GtkComboBox* box = GTK_COMBO_BOX(s.Item(page, id));
    GtkTreeIter iter;
    if (!gtk_combo_box_get_active_iter(box, &iter)) return -1;
    int data = 0;
    gtk_tree_model_get(gtk_combo_box_get_model(box), &iter, 1, &data, -1);
    return data;
  }
  // The chosen item's text (UTF-8); "" for none.
  static std::string GetComboText(PropertySheet& s, int page, int id) {
    GtkComboBox* box = GTK_COMBO_BOX(s.Item(page, id));
    GtkTreeIter iter;
    if (!gtk_combo_box_get_active_iter(box, &iter)) return "";
    gchar* text = nullptr;
    gtk_tree_model_get(gtk_combo_box_get_model(box), &iter, 0, &text, -1);
    std::string result = text ? text : "";
    g_free(text);
    return result;
  }
  static void Check(PropertySheet& s, int page, int id, bool on) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(s.Item(page, id)), on);
  }
  static void Click(PropertySheet& s, int page, int id) { gtk_button_clicked(GTK_BUTTON(s.Item(page, id))); }
  static std::string Label(PropertySheet& s, int page, int id) {
    return sdk::strings::FromUtf8(gtk_label_get_text(GTK_LABEL(s.Item(page, id))));
  }
  static std::vector<bool> VoiceChecks(PropertySheet& s) {
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(s.Item(kSound, 2041)));
    std::vector<bool> checks;
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
      gboolean on = FALSE;
      gtk_tree_model_get(model, &iter, 0, &on, -1);
      checks.push_back(on);
    }
    return checks;
  }
  static void SetVoiceCheck(PropertySheet& s, int row, bool on) {
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(s.Item(kSound, 2041)));
    GtkTreeIter iter;
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(model, &iter, nullptr, row));
    gtk_list_store_set(GTK_LIST_STORE(model), &iter, 0, gboolean(on), -1);
  }

  static std::vector<cConfig::voice_mask_t> Actors() {
    return {{"梅", {"mei"}, true}, {"健", {"ken"}, false}, {"其他", {}, true}};
  }

  SoundRecorder sound_;
  int applied_ = 0;

private:
  cConfig config_;
  cServiceLinks links_;
};

TEST_F(ConfigSheetTest, ViewPageOkStoresItsFieldsAndTheRecordKeepsThem) {
  Config.simpleEffects = 1;
  std::vector<std::string> faces;
  Open([&](PropertySheet& s) {
    EXPECT_TRUE(s.IsCreated(kView));
    EXPECT_EQ(Label(s, kView, 1003), "3");  // unread speed 2
    EXPECT_EQ(Label(s, kView, 1014), "2.5秒");
    EXPECT_EQ(Chosen(s, kView, 1023), 2);  // outline
    EXPECT_EQ(Chosen(s, kView, 1032), 1);  // simple effects
    EXPECT_FALSE(s.IsChanged());

    Slide(s, kView, 1001, 4);
    EXPECT_EQ(Label(s, kView, 1003), "瞬间");
    EXPECT_TRUE(s.IsChanged());
    Slide(s, kView, 1002, 0);
    EXPECT_EQ(Label(s, kView, 1004), "1");
    Slide(s, kView, 1011, 5);
    EXPECT_EQ(Label(s, kView, 1013), ".05秒");
    Slide(s, kView, 1012, 50);
    EXPECT_EQ(Label(s, kView, 1014), "5.0秒");

    // The preview is drawn at once when the decoration or bold changes.
    const sdk::graphic::Image& preview = cConfigPageView::Instance().SampleImage();
    EXPECT_EQ(preview.Width(), 268);  // 135 units of 2 pixels, down to a multiple of 4
    EXPECT_EQ(preview.Height(), 60);
    const std::string before(reinterpret_cast<const char*>(preview.Data()), std::size_t(preview.Size()));
    EXPECT_NE(before.find_first_not_of('\x66'), std::string::npos);  // text on the grey
    Choose(s, kView, 1023, 1);
    Check(s, kView, 1022, true);
    const std::string after(reinterpret_cast<const char*>(preview.Data()), std::size_t(preview.Size()));
    EXPECT_NE(before, after);

    Choose(s, kView, 1031, 1);
    Choose(s, kView, 1032, 2);
    Check(s, kView, 1041, true);
    Check(s, kView, 1049, true);
    GtkComboBox* face = GTK_COMBO_BOX(s.Item(kView, 1021));
    GtkTreeModel* model = gtk_combo_box_get_model(face);
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
      gchar* name = nullptr;
      gtk_tree_model_get(model, &iter, 0, &name, -1);
      faces.push_back(sdk::strings::FromUtf8(name));
      g_free(name);
    }
    if (!faces.empty()) Choose(s, kView, 1021, int(faces.size()) - 1);
    EXPECT_FALSE(s.IsCreated(kSound) || s.IsCreated(kOperate) || s.IsCreated(kVersion));
    return true;
  });

  EXPECT_EQ(Config.unreadSpeed, 4);
  EXPECT_EQ(Config.readSpeed, 0);
  EXPECT_EQ(Config.autoWaitPerChar, 5);
  EXPECT_EQ(Config.autoWaitPerPage, 50);
  EXPECT_EQ(Config.fontShadow, 1);
  EXPECT_EQ(Config.fontOutline, 0);
  EXPECT_EQ(Config.fontBold, 1);
  EXPECT_EQ(Config.fullScreen, 1);
  EXPECT_EQ(Config.noEffects, 0);
  EXPECT_EQ(Config.simpleEffects, 0);
  EXPECT_EQ(Config.noPopupHelp, 1);
  EXPECT_EQ(Config.noQuitConfirm, 1);
  EXPECT_EQ(Config.hideCursor, 0);
  if (!faces.empty()) {
    EXPECT_EQ(Config.fontName, faces.back());
  }
  EXPECT_EQ(applied_, 1);
  EXPECT_EQ(sound_.loads, 1);

  // What the settings file keeps reads back the same.
  cConfig stored{std::string()};
  stored.voiceMasks = Config.voiceMasks;
  sdk::stream::buffer_io record;
  Config.Save(record);
  record.SetPos(0);
  stored.Load(record);
  EXPECT_EQ(Stored(stored), Stored(Config));
  EXPECT_EQ(stored.unreadSpeed, 4);
  EXPECT_EQ(stored.fontShadow, 1);
}

TEST_F(ConfigSheetTest, FontListShowsTheFaceTheTextIsDrawnWith) {
  // fonts-wqy-microhei is one of the project's packages: the face that stands
  // in for every name the system does not have.
  const std::string fallback = sdk::device::FallbackFamily;
  const std::vector<std::string> faces = sdk::device::ListChineseFaces();
  ASSERT_NE(std::find(faces.begin(), faces.end(), fallback), faces.end());
  const std::string other = faces.front() == fallback ? faces.back() : faces.front();
  ASSERT_NE(other, fallback) << "a second Chinese face is needed";
  const struct {
    const char* stored;  // the face name in the settings
    std::string shown;   // the list's choice; "" none
  } cases[] = {
      {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", fallback},  // the default face, CP932 bytes
      {"\xcb\xce\xcc\xe5", fallback},                                        // "宋体", not installed
      {"wenquanyi micro hei", fallback},                                     // fontconfig ignores case
      {"DejaVu Sans", ""},                                                   // installed, not a Chinese face
  };
  for (const auto& c : cases) {
    Config.fontName = c.stored;
    Open([&](PropertySheet& s) {
      EXPECT_EQ(sdk::strings::FromUtf8(GetComboText(s, kView, 1021)), c.shown) << c.stored;
      return true;
    });
    EXPECT_EQ(Config.fontName, c.stored) << "untouched, OK keeps the stored bytes";
  }

  // Picking another face stores it; picking the shown one again does not.
  Config.fontName = fallback;
  Open([&](PropertySheet& s) {
    Choose(s, kView, 1021, int(std::find(faces.begin(), faces.end(), other) - faces.begin()));
    return true;
  });
  EXPECT_EQ(Config.fontName, other);
  Config.fontName = "wenquanyi micro hei";
  Open([&](PropertySheet& s) {
    const int shown = Chosen(s, kView, 1021);
    Choose(s, kView, 1021, int(std::find(faces.begin(), faces.end(), other) - faces.begin()));
    Choose(s, kView, 1021, shown);
    return true;
  });
  EXPECT_EQ(Config.fontName, "wenquanyi micro hei");
}

TEST_F(ConfigSheetTest, CancelChangesNoSettingAndRestoresTheSound) {
  Config.voiceMasks = Actors();
  sound_.playing[0] = true;  // the game's music
  const std::string before = Stored(Config);
  Open([&](PropertySheet& s) {
    Slide(s, kView, 1001, 0);
    Check(s, kView, 1046, true);
    s.ShowPage(kSound);
    Slide(s, kSound, 2014, 3);
    Check(s, kSound, 2032, true);
    Click(s, kSound, 2043);
    s.ShowPage(kOperate);
    Choose(s, kOperate, 3001, 2);
    s.ShowPage(kVersion);
    s.TickTimers();  // the Sound page stops the music: no test is on
    EXPECT_FALSE(sound_.playing[0]);
    return false;
  });
  EXPECT_EQ(Stored(Config), before);
  EXPECT_TRUE(sound_.playing[0]);
  EXPECT_EQ(sound_.master[1], 50);
  EXPECT_EQ(applied_, 1);
}

TEST_F(ConfigSheetTest, MusicPlaysOnUntilTheSoundPageIsShown) {
  sound_.playing[0] = sound_.playing[1] = true;  // the game's music and ambient sound
  Open([&](PropertySheet& s) {
    s.TickTimers();
    s.ShowPage(kOperate);
    s.ShowPage(kVersion);
    s.TickTimers();
    EXPECT_TRUE(sound_.playing[0] && sound_.playing[1]);
    EXPECT_EQ(std::count_if(sound_.calls.begin(), sound_.calls.end(),
                            [](const std::string& call) { return call.rfind("stop", 0) == 0; }),
              0);
    s.ShowPage(kSound);
    s.TickTimers();  // no test is on: the Sound page silences both
    EXPECT_FALSE(sound_.playing[0] || sound_.playing[1]);
    return false;
  });
  EXPECT_TRUE(sound_.playing[0] && sound_.playing[1]);  // restored
}

TEST_F(ConfigSheetTest, BgmScaleActsAtOnceAndCancelRestoresIt) {
  Open([&](PropertySheet& s) {
    s.ShowPage(kSound);
    EXPECT_EQ(sound_.master[0], 50);
    Slide(s, kSound, 2011, 0);
    EXPECT_EQ(sound_.master[0], 0);
    EXPECT_EQ(Label(s, kSound, 2021), "  0");
    Slide(s, kSound, 2011, 7);
    EXPECT_EQ(sound_.master[0], 7);
    EXPECT_EQ(Label(s, kSound, 2021), "  7");
    EXPECT_TRUE(s.IsChanged());
    return false;
  });
  EXPECT_EQ(Config.bgmVolume, 50);
  EXPECT_EQ(sound_.master[0], 50);

  Open([&](PropertySheet& s) {
    s.ShowPage(kSound);
    Slide(s, kSound, 2011, 20);
    return true;
  });
  EXPECT_EQ(Config.bgmVolume, 20);
  EXPECT_EQ(sound_.master[0], 20);
}

TEST_F(ConfigSheetTest, OnlyPagesShownApply) {
  Config.voiceMasks = Actors();
  Config.voiceVolume = 37;
  Config.noSystemSE = 1;
  Config.keyMap[3] = 17;  // no command of the wheel-up list
  Open([&](PropertySheet& s) {
    Slide(s, kView, 1001, 1);
    return true;
  });
  EXPECT_EQ(Config.unreadSpeed, 1);
  EXPECT_EQ(Config.voiceVolume, 37);
  EXPECT_EQ(Config.noSystemSE, 1);
  EXPECT_EQ(Config.keyMap[3], 17);
  EXPECT_FALSE(Config.voiceMasks[1].enabled);

  // Shown but untouched: the Operation page stores its list's first command.
  Open([&](PropertySheet& s) {
    s.ShowPage(kSound);
    s.ShowPage(kOperate);
    return true;
  });
  EXPECT_EQ(Config.voiceVolume, 37);
  EXPECT_EQ(Config.noSystemSE, 1);
  EXPECT_FALSE(Config.voiceMasks[1].enabled);
  EXPECT_EQ(Config.keyMap[3], 5);
}

TEST_F(ConfigSheetTest, KeyMapRoundTrip) {
  Config.keyMap[3] = 17;
  int8_t expected[cConfig::kKeyCount];
  std::copy(Config.keyMap, Config.keyMap + cConfig::kKeyCount, expected);
  expected[3] = 5;    // wheel up: first of its list
  expected[18] = 16;  // joystick button 2: "取消"
  expected[15] = 7;   // F11: "略过"
  const int ids[cConfig::kKeyCount] = {3001, 3011, 3012, 3013, 3014, 3031, 3032, 3033, 3034, 3035, 3036,
                                       3037, 3038, 3039, 3040, 3041, 3042, 3021, 3022, 3023, 3024};
  Open([&](PropertySheet& s) {
    s.ShowPage(kOperate);
    EXPECT_EQ(Chosen(s, kOperate, 3013), -1);
    EXPECT_EQ(ChosenData(s, kOperate, 3042), 0);
    Choose(s, kOperate, 3022, 1);
    Choose(s, kOperate, 3041, 5);
    EXPECT_FALSE(s.IsChanged());
    return true;
  });
  for (int i = 0; i < cConfig::kKeyCount; ++i) EXPECT_EQ(Config.keyMap[i], expected[i]) << i;

  Open([&](PropertySheet& s) {
    s.ShowPage(kOperate);
    for (int i = 0; i < cConfig::kKeyCount; ++i) EXPECT_EQ(ChosenData(s, kOperate, ids[i]), expected[i]) << i;
    return false;
  });
}

TEST_F(ConfigSheetTest, SoundPageTestsAndVoices) {
  Config.voiceMasks = Actors();
  sound_.missing.insert(cConfigPageSound::kEnvTest);
  Open([&](PropertySheet& s) {
    s.ShowPage(kSound);
    EXPECT_EQ(VoiceChecks(s), (std::vector<bool>{true, false, true}));
    sound_.calls.clear();
    Click(s, kSound, 2001);
    Click(s, kSound, 2004);
    s.TickTimers();
    EXPECT_EQ(sound_.calls, (std::vector<std::string>{"volume 0 100", "play 0 BGM207.ogg loop", "volume 1 100",
                                                      "play 1 ENV_215.ogg loop"}));
    EXPECT_TRUE(cConfigPageSound::Instance().IsBgmTestOn());
    EXPECT_FALSE(cConfigPageSound::Instance().IsEnvTestOn());  // it does not play
    sound_.calls.clear();
    Click(s, kSound, 2001);
    s.TickTimers();
    s.TickTimers();
    EXPECT_EQ(sound_.calls, (std::vector<std::string>{"stop 0"}));

    sound_.calls.clear();
    Click(s, kSound, 2002);
    Click(s, kSound, 2003);
    EXPECT_EQ(sound_.calls, (std::vector<std::string>{"play 3 KAE_0100A00_0004", "play 2 SE_263.ogg"}));
    EXPECT_FALSE(s.IsChanged());

    SetVoiceCheck(s, 2, true);  // unchanged: not reported
    EXPECT_FALSE(s.IsChanged());
    Click(s, kSound, 2042);
    EXPECT_TRUE(s.IsChanged());
    EXPECT_EQ(VoiceChecks(s), (std::vector<bool>{true, true, true}));
    SetVoiceCheck(s, 0, false);
    Check(s, kSound, 2033, true);
    return true;
  });
  EXPECT_FALSE(Config.voiceMasks[0].enabled);
  EXPECT_TRUE(Config.voiceMasks[1].enabled);
  EXPECT_TRUE(Config.voiceMasks[2].enabled);
  EXPECT_EQ(Config.duckBgmOnVoice, 1);
}

TEST_F(ConfigSheetTest, ConfigCommandOpensTheSheet) {
  int opened = 0;
  PropertySheet::SetRunHook([&](PropertySheet& s) {
    ++opened;
    EXPECT_TRUE(s.IsCreated(kView));
    return false;
  });
  ExecuteSystemCommand(SystemCommand::CONFIG);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(applied_, 1);
  EXPECT_NE(std::find(sound_.calls.begin(), sound_.calls.end(), "play 4 sys_se05.ogg"), sound_.calls.end());
}

// Where a widget draws: its allocation; a scale's knob may be drawn past its
// ends, so a scale spans its clip along the track. (Clips take in shadows and
// focus outlines as well, which may reach over a neighbour.)
GdkRectangle Drawn(GtkWidget* widget) {
  GdkRectangle r;
  gtk_widget_get_allocation(widget, &r);
  if (GTK_IS_SCALE(widget)) {
    GdkRectangle clip;
    gtk_widget_get_clip(widget, &clip);
    r.x = clip.x;
    r.width = clip.width;
  }
  return r;
}
bool Inside(const GdkRectangle& in, const GdkRectangle& out) {
  return in.x >= out.x && in.y >= out.y && in.x + in.width <= out.x + out.width &&
         in.y + in.height <= out.y + out.height;
}
std::string Show(const GdkRectangle& r) {
  std::ostringstream text;
  text << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
  return text.str();
}
std::string Name(const sdk::gui::control_template_t& c) {
  return c.id != -1 ? std::to_string(c.id) : c.text ? sdk::strings::ToUtf8(c.text) : "?";
}

// The faults of a page's layout as it is drawn: a control that comes within
// kGap pixels of another, leaves the page, or leaves the frame its place lies
// in (the frame's inside, below its title), and a text of the page's own that
// is cut short. Empty when there is none.
constexpr int kGap = 2;
std::string LayoutFaults(GtkWidget* fixed, const sdk::gui::dialog_template_t& page) {
  using sdk::gui::ControlKind;
  GList* children = gtk_container_get_children(GTK_CONTAINER(fixed));
  std::vector<GtkWidget*> placed;
  for (GList* c = children; c; c = c->next) placed.push_back(GTK_WIDGET(c->data));
  g_list_free(children);
  const auto& controls = page.controls;
  if (placed.size() != controls.size()) return "the page holds " + std::to_string(placed.size()) + " widgets";
  GtkAllocation area;
  gtk_widget_get_allocation(fixed, &area);
  std::string faults;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const GdkRectangle r = Drawn(placed[i]);
    if (!Inside(r, area)) faults += Name(controls[i]) + " " + Show(r) + " leaves the page " + Show(area) + "\n";
    // A text of the page's own is shown whole; only values may be cut.
    GtkWidget* text = GTK_IS_LABEL(placed[i]) ? placed[i]
                      : GTK_IS_BIN(placed[i]) && !GTK_IS_FRAME(placed[i]) ? gtk_bin_get_child(GTK_BIN(placed[i]))
                      : GTK_IS_FRAME(placed[i]) ? gtk_frame_get_label_widget(GTK_FRAME(placed[i]))
                                                : nullptr;
    if (text && GTK_IS_LABEL(text) && controls[i].text &&
        sdk::strings::ToUtf8(controls[i].text) == gtk_label_get_text(GTK_LABEL(text)) &&
        pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(text))))
      faults += Name(controls[i]) + " is cut short\n";
    if (controls[i].kind == ControlKind::Frame) continue;
    // The innermost frame whose place holds this control's corner.
    int frame = -1;
    for (std::size_t f = 0; f < controls.size(); ++f) {
      const auto& c = controls[f];
      if (c.kind == ControlKind::Frame && controls[i].x >= c.x && controls[i].y >= c.y &&
          controls[i].x < c.x + c.width && controls[i].y < c.y + c.height &&
          (frame < 0 || c.width * c.height < controls[std::size_t(frame)].width * controls[std::size_t(frame)].height))
        frame = int(f);
    }
    if (frame >= 0) {
      GtkWidget* box = placed[std::size_t(frame)];
      GtkAllocation inside;
      gtk_widget_get_allocation(box, &inside);
      const GdkRectangle title = Drawn(gtk_frame_get_label_widget(GTK_FRAME(box)));
      const int top = title.y + title.height;
      inside = {inside.x + 1, top, inside.width - 2, inside.y + inside.height - 1 - top};
      if (!Inside(r, inside))
        faults += Name(controls[i]) + " " + Show(r) + " leaves its frame " + Name(controls[std::size_t(frame)]) +
                  " " + Show(inside) + "\n";
    }
    // Apart by kGap at least: grown by half of it each, they do not meet.
    const GdkRectangle grown = {r.x - kGap / 2, r.y - kGap / 2, r.width + kGap, r.height + kGap};
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      if (controls[j].kind == ControlKind::Frame) continue;
      const GdkRectangle o = Drawn(placed[j]);
      const GdkRectangle other = {o.x - kGap / 2, o.y - kGap / 2, o.width + kGap, o.height + kGap};
      if (gdk_rectangle_intersect(&grown, &other, nullptr))
        faults += Name(controls[i]) + " " + Show(r) + " touches " + Name(controls[j]) + " " + Show(o) + "\n";
    }
  }
  return faults;
}

// Turns the main loop until the page is shown and every control in it has
// its place (the window may first wait for the X server to take its size);
// false when that does not come within DialogAnswer's limit.
bool WaitForPlaces(GtkWidget* fixed) {
  const auto placed = [fixed] {
    if (!gtk_widget_get_mapped(fixed)) return false;
    GList* children = gtk_container_get_children(GTK_CONTAINER(fixed));
    bool all = true;
    for (GList* c = children; c; c = c->next) {
      GtkAllocation place;
      gtk_widget_get_allocation(GTK_WIDGET(c->data), &place);
      all = all && place.x >= 0 && place.width > 1;
    }
    g_list_free(children);
    return all;
  };
  const gint64 deadline = g_get_monotonic_time() + gint64(kestra_test::DialogAnswer::kLimitSeconds) * G_USEC_PER_SEC;
  // Keeps the loop turning while GTK has nothing of its own to do.
  const guint wake = g_timeout_add(
      kestra_test::DialogAnswer::kTickMs, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!placed() && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(wake);
  return placed();
}

// Every page shown in the sheet at the default theme and font, with long
// values and every volume at its end: no control overlaps another or leaves
// its frame; a value too long for its place is cut or wrapped.
TEST_F(ConfigSheetTest, NoControlOverlapsAnotherOrLeavesItsFrame) {
  FakeSystemSource machine;
  machine.files["/etc/os-release"] = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm) with a long name\"\n";
  machine.release = "6.18.44-fc-v1607-a-long-kernel-release-name";
  machine.memory = 25275912192;
  FakeCpuid cpu;
  cpu.leaves[0] = {1, 0x68747541, 0x444d4163, 0x69746e65};  // AuthenticAMD
  cpu.leaves[1] = {0x00a00f11, 0, 0, (1u << 23) | (1u << 25) | (1u << 26)};  // MMX, SSE, SSE2
  cpu.leaves[0x80000000] = {0x80000004, 0, 0, 0};
  cpu.SetBrand("Oxide Virtual Turin-like Processor with a long name");
  sdk::device::CpuidSource::Install(&cpu);
  Config.voiceMasks = Actors();
  Config.bgmVolume = Config.voiceVolume = Config.seVolume = Config.envVolume = Config.volumeMax;
  Config.unreadSpeed = Config.readSpeed = Config.speedMax;
  Config.autoWaitPerChar = Config.autoWaitPerCharMax;
  Config.autoWaitPerPage = Config.autoWaitPerPageMax;
  Config.fontName = "WenQuanYi Micro Hei Mono";
  const sdk::gui::dialog_template_t* templates[] = {&cConfigPageView::kTemplate, &cConfigPageSound::kTemplate,
                                                    &cConfigPageOperate::kTemplate, &cConfigPageVersion::kTemplate};
  const int anyControl[] = {1001, 2011, 3001, 4001};
  Open([&](PropertySheet& s) {
    GtkWidget* dialog = gtk_widget_get_toplevel(s.Item(kView, 1001));
    gtk_widget_show(dialog);
    for (int page : {kView, kSound, kOperate, kVersion}) {
      s.ShowPage(page);
      GtkWidget* fixed = gtk_widget_get_ancestor(s.Item(page, anyControl[page]), GTK_TYPE_FIXED);
      if (!WaitForPlaces(fixed)) {
        ADD_FAILURE() << "page " << page << " not laid out within " << kestra_test::DialogAnswer::kLimitSeconds
                      << " s";
        continue;
      }
      EXPECT_EQ(LayoutFaults(fixed, *templates[page]), "") << "page " << page;
    }
    return false;
  });
  sdk::device::CpuidSource::Install(nullptr);
}

TEST_F(ConfigSheetTest, VersionPageShowsTheMachine) {
  FakeSystemSource machine;
  machine.files["/etc/os-release"] = "PRETTY_NAME=\"Test OS 1\"\n";
  machine.memory = 536870912;
  FakeCpuid cpu;
  cpu.leaves[0] = {1, 0x756e6547, 0x6c65746e, 0x49656e69};
  cpu.leaves[1] = {0x00000683, 0, 0, 1u << 23};  // MMX only
  sdk::device::CpuidSource::Install(&cpu);
  Open([&](PropertySheet& s) {
    s.ShowPage(kVersion);
    EXPECT_EQ(Label(s, kVersion, 4011), "Test OS 1");
    EXPECT_EQ(Label(s, kVersion, 4014), "512.00 MB");
    EXPECT_EQ(Label(s, kVersion, 4017), "GenuineIntel");
    EXPECT_EQ(Label(s, kVersion, 4003), "");  // the word "info" never ran
    const int enabled[] = {4021, 4022, 4023, 4024, 4025, 4026};
    std::string states;
    for (int id : enabled) states += gtk_widget_get_sensitive(s.Item(kVersion, id)) ? '1' : '0';
    EXPECT_EQ(states, "100000");
    return false;
  });
  sdk::device::CpuidSource::Install(nullptr);
}

}  // namespace
