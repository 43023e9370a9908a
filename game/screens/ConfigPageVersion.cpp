/*
 * Implements the Version page, whose labels show product, system, display and CPU details, and
 * whose buttons copy the same details to the clipboard or write them to save/version.txt and open
 * it. WriteInfo builds the report ending in a NUL, InfoText cuts the report at that NUL, and both
 * the clipboard and file paths convert the result to UTF-8. Opening goes through an optional hook,
 * which replaces the desktop opener when set.
 */
#include "screens/ConfigPageVersion.h"

#include <SDL.h>

#include <exception>
#include <sstream>

#include "core/Question.h"
#include "data/GameParam.h"
#include "data/SafeFile.h"
#include "debug/LogStream.h"
#include "device/CpuInfo.h"
#include "device/SystemInfo.h"
#include "files/FileVersion.h"
#include "files/Files.h"
#include "gui/Control.h"
#include "gui/Shell.h"
#include "strings/CodePage.h"

using sdk::gui::ControlKind;

namespace {

// Every report line ends in CR LF.
constexpr const char* kEnd = "\r\n";
// Told when no application opens the text file, before its path.
constexpr const char* kNoViewer = "version.txt 已写好，但没有程序能打开它。文件在：\n";

cConfigPageVersion::open_hook_t& OpenHook() {
  static cConfigPageVersion::open_hook_t hook;
  return hook;
}

bool Open(const std::string& path) {
  // With no hook set, the desktop's default opener is used; either way the result says whether a
  // program opened the file.
  return OpenHook() ? OpenHook()(path) : sdk::gui::OpenWithDesktop(path);
}

// The text up to the NUL that ends the information text.
std::string InfoText() {
  std::ostringstream out;
  cConfigPageVersion::WriteInfo(out);
  const std::string text = out.str();
  // find gives npos when there is no NUL and substr then keeps the whole text; WriteInfo ends with
  // one, so only that trailing NUL is dropped.
  return text.substr(0, text.find('\0'));
}

}  // namespace

const sdk::gui::dialog_template_t cConfigPageVersion::kTemplate = {
    "版本信息", 150, 70,
    {
        {-1, ControlKind::Frame, 5, 10, 130, 160, "制品情报:"},
        {-1, ControlKind::RightLabel, 10, 30, 30, 8, "作品名:"},
        {-1, ControlKind::RightLabel, 10, 50, 30, 8, "制作单位:"},
        {4001, ControlKind::Label, 45, 30, 85, 8, "..."},
        {4002, ControlKind::Label, 45, 50, 85, 8, "..."},
        {-1, ControlKind::RightLabel, 10, 70, 45, 8, "版本:"},
        {-1, ControlKind::RightLabel, 10, 90, 45, 8, "发售日:"},
        {4003, ControlKind::Label, 60, 70, 60, 8, "..."},
        {4004, ControlKind::Label, 60, 90, 60, 8, "..."},
        {-1, ControlKind::RightLabel, 10, 130, 45, 8, "系统:"},
        {-1, ControlKind::RightLabel, 10, 150, 45, 8, "建置:"},
        {4005, ControlKind::Label, 60, 130, 60, 8, "..."},
        {4006, ControlKind::Label, 60, 150, 60, 8, "..."},
        {-1, ControlKind::Frame, 140, 10, 160, 200, "系统信息"},
        {-1, ControlKind::RightLabel, 145, 30, 35, 8, "OS:"},
        {-1, ControlKind::RightLabel, 145, 63, 35, 8, "SDL:"},
        {-1, ControlKind::RightLabel, 145, 80, 35, 8, "RAM:"},
        {-1, ControlKind::RightLabel, 145, 100, 35, 8, "VRAM:"},
        {-1, ControlKind::RightLabel, 145, 120, 35, 8, "Video:"},
        {4011, ControlKind::Label, 185, 30, 110, 16, "..."},
        {4012, ControlKind::Label, 185, 50, 110, 8, "..."},
        {4013, ControlKind::Label, 185, 63, 110, 8, "..."},
        {4014, ControlKind::Label, 185, 80, 110, 8, "..."},
        {4015, ControlKind::Label, 185, 100, 110, 8, "..."},
        {4016, ControlKind::Label, 185, 120, 110, 18, "..."},
        {-1, ControlKind::RightLabel, 145, 140, 35, 8, "CPU:"},
        {4017, ControlKind::Label, 185, 140, 110, 8, "..."},
        {4018, ControlKind::Label, 185, 150, 110, 18, "..."},
        {-1, ControlKind::RightLabel, 145, 170, 35, 8, "CPU+:"},
        {4021, ControlKind::Label, 185, 170, 22, 8, "MMX", true},
        {4022, ControlKind::Label, 185, 180, 22, 8, "MMX+", true},
        {4023, ControlKind::Label, 212, 170, 20, 8, "SSE", true},
        {4024, ControlKind::Label, 212, 180, 20, 8, "SSE2", true},
        {4025, ControlKind::Label, 236, 170, 35, 8, "3DNow!", true},
        {4026, ControlKind::Label, 236, 180, 35, 8, "E3DNow!", true},
        {4031, ControlKind::Button, 5, 175, 120, 15, "复制至剪贴板"},
        {4032, ControlKind::Button, 5, 195, 120, 15, "以文本形式显示"},
    }};

cConfigPageVersion& cConfigPageVersion::Instance() {
  static cConfigPageVersion page;
  return page;
}

void cConfigPageVersion::WriteInfo(std::ostream& out) {
  const sdk::files::FileVersion version("");
  const sdk::device::SystemInfo system;
  const sdk::device::VideoInfo video;
  const sdk::device::CpuInfo cpu;
  out << "制品情报" << kEnd;
  out << "制品名　　　: " << version.productName << kEnd;
  out << "制作元　　　: " << version.companyName << kEnd;
  // The report writes the version and date as fixed text, while the page labels 4003 and 4004 read
  // them from cGameParam.
  out << "版本      　: " << "1.00" << kEnd;
  out << "发售    　　: " << "2006/11/24" << kEnd;
  out << "系统    　　: " << version.productVersion << "(" << version.fileVersion << ")" << kEnd;
  out << kEnd;
  out << "系统情报    " << kEnd;
  out << "OS名　　　　: " << system.osName << kEnd;
  out << "OS版本      : " << system.osVersion << kEnd;
  out << "SDL     　　: " << "SDL " << system.sdlVersion << kEnd;
  out << "內存  　　　: " << system.memory << kEnd;
  out << kEnd;
  out << "显示  " << kEnd;
  out << "显存        : " << video.adapter << kEnd;
  out << "チップセット: " << video.chipType << kEnd;
  out << "ＤＡＣ类型  : " << video.dacType << kEnd;
  out << "VRAM容量  　: " << video.memory << kEnd;
  out << kEnd;
  out << "ＣＰＵ" << kEnd;
  out << "CPU名　　　 : " << cpu.name << kEnd;
  out << "ベンダー 　 : " << cpu.vendor << kEnd;
  out << "モデル　　　: " << cpu.model << kEnd;
  // Only the features the CPU has are listed, each after a space; with none, the line is just its
  // label.
  out << "CPU机能   　:";
  if (cpu.mmx) out << " MMX";
  if (cpu.sse) out << " SSE";
  if (cpu.sse2) out << " SSE2";
  if (cpu.amd3dnow) out << " 3DNow";
  if (cpu.amd3dnowExt) out << " 3DNow!+";
  // Two line breaks and a NUL close the report, and InfoText removes the NUL.
  out << kEnd << kEnd << '\0';
}

std::string cConfigPageVersion::WriteTextFile(const std::string& folder) {
  const std::string path = sdk::files::Combine(folder, "version.txt");
  try {
    // A throw from either the conversion or WriteFileSafely yields an empty path.
    const std::string text = sdk::strings::ToUtf8(InfoText());
    WriteFileSafely(path, text.data(), text.size());
    return path;
  } catch (const std::exception&) {
    return "";  // WriteFileSafely logged why
  }
}

void cConfigPageVersion::ShowTextFile(const std::string& folder) {
  const std::string path = WriteTextFile(folder);
  // An empty path means nothing was written, so nothing is opened or shown; only a failed open
  // shows the message with the path.
  if (!path.empty() && !Open(path)) ShowErrorMessage(kNoViewer + path);
}

// Setting a hook replaces any earlier one, and an empty hook brings back the desktop opener.
void cConfigPageVersion::SetOpenHook(open_hook_t hook) { OpenHook() = std::move(hook); }

void cConfigPageVersion::OnInitDialog(const sdk::gui::ControlPage& page) {
  // Each helper attaches a temporary label to the control with that id for the one call.
  auto set = [&page](int id, const std::string& text) {
    sdk::gui::StaticLabel label;
    label.Attach(page, id);
    label.SetText(text.c_str());
  };
  auto enable = [&page](int id, bool on) {
    sdk::gui::StaticLabel label;
    label.Attach(page, id);
    label.Enable(on);
  };
  const sdk::files::FileVersion version("");
  set(4001, version.productName);
  set(4002, version.companyName);
  set(4003, cGameParam::Instance()->GetVersion());
  set(4004, cGameParam::Instance()->GetDate());
  set(4005, version.productVersion);
  set(4006, version.fileVersion);
  const sdk::device::SystemInfo system;
  set(4011, system.osName);
  set(4012, system.osVersion);
  set(4013, system.sdlVersion);
  set(4014, system.memory);
  const sdk::device::VideoInfo video;
  set(4015, video.memory);
  set(4016, video.adapter);
  const sdk::device::CpuInfo cpu;
  set(4017, cpu.vendor);
  set(4018, cpu.name);
  // Feature labels are greyed out for features the CPU lacks.
  enable(4021, cpu.mmx);
  enable(4023, cpu.sse);
  enable(4024, cpu.sse2);
  enable(4025, cpu.amd3dnow);
  enable(4026, cpu.amd3dnowExt);
}

bool cConfigPageVersion::OnCommand(int id, int) {
  if (id == 4031) {
    const std::string text = sdk::strings::ToUtf8(InfoText());
    // SDL_SetClipboardText returns 0 on success; a failure is only logged along with SDL's error
    // text.
    if (SDL_SetClipboardText(text.c_str()) != 0)
      sdk::debug::log_stream() << "cConfigPageVersion::OnCommand: the clipboard refused the text: "
                               << SDL_GetError() << std::endl;
  } else if (id == 4032) {
    // The file goes into a save folder beside the module, which is created first if needed.
    const std::string folder = sdk::files::Combine(sdk::files::GetModuleFolder(), "save");
    sdk::files::MakeDirectories(folder);
    ShowTextFile(folder);
  }
  // Neither button edits a setting, so this page never reports itself changed.
  return false;
}
