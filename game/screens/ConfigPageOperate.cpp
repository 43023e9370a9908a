/*
 * Builds the Operation page, with one list per key map entry filled with the commands that input
 * may take, and copies choices between those lists and Config.keyMap. ControlId and Codes map a
 * key map index to its list control and its command set, and Controls lays out the template using
 * the same ids. OnInitDialog fills each list and selects the stored command, and OnApply writes
 * the choices back.
 */
#include "screens/ConfigPageOperate.h"

#include <vector>

using sdk::gui::ControlKind;

namespace {

// The commands offered by the inputs' lists, in list order.
const std::vector<int> kSpaceCodes = {1, 4, 5};
const std::vector<int> kRightCodes = {18, 3, 4};
const std::vector<int> kMiddleCodes = {3, 4, 2};
const std::vector<int> kWheelUpCodes = {5, 1, 6, 7, 4, 3};
const std::vector<int> kWheelDownCodes = {1, 5, 6, 7, 4, 3};
const std::vector<int> kFunctionCodes = {0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13};
const std::vector<int> kJoystickCodes = {1, 16, 4, 3, 5, 6, 7, 8, 9, 10, 11};

// The list control of key map entry `index` and the commands it offers.
int ControlId(int index) {
  if (index == 0) return 3001;
  // Index 0 is the space list 3001 and 1 to 4 are the mouse lists 3011 to 3014; index 7 gives 3031
  // + 2 = 3033 (F3), and index 18 gives 3022.
  if (index <= 4) return 3010 + index;       // 3011..3014
  if (index <= 16) return 3031 + index - 5;  // F1..F12: 3031..3042
  return 3021 + index - 17;                  // joystick 1..4: 3021..3024
}
const std::vector<int>& Codes(int index) {
  static const std::vector<int>* const kByIndex[5] = {&kSpaceCodes, &kRightCodes, &kMiddleCodes, &kWheelUpCodes,
                                                      &kWheelDownCodes};
  // Indexes 0 to 4 each have their own set, 5 to 16 share the function-key set, and anything
  // higher shares the joystick set.
  if (index < 5) return *kByIndex[index];
  return index <= 16 ? kFunctionCodes : kJoystickCodes;
}

std::vector<sdk::gui::control_template_t> Controls() {
  std::vector<sdk::gui::control_template_t> c = {
      {-1, ControlKind::Frame, 5, 5, 165, 35, "按键设置"},
      {-1, ControlKind::RightLabel, 10, 20, 60, 10, "空白"},
      {3001, ControlKind::ComboBox, 75, 17, 90, 14, nullptr},
      {-1, ControlKind::Frame, 5, 45, 165, 85, "鼠标"},
      {-1, ControlKind::RightLabel, 10, 60, 60, 10, "右键"},
      {-1, ControlKind::RightLabel, 10, 75, 60, 10, "滚轮"},
      {-1, ControlKind::RightLabel, 10, 95, 60, 10, "滚轮↑"},
      {-1, ControlKind::RightLabel, 10, 110, 60, 10, "滚轮↓"},
      {3011, ControlKind::ComboBox, 75, 57, 90, 14, nullptr},
      {3012, ControlKind::ComboBox, 75, 72, 90, 14, nullptr},
      {3013, ControlKind::ComboBox, 75, 92, 90, 14, nullptr},
      {3014, ControlKind::ComboBox, 75, 107, 90, 14, nullptr},
      {-1, ControlKind::Frame, 5, 135, 165, 80, "游戏部分"},
      {-1, ControlKind::Frame, 175, 5, 125, 210, "快速键"},
  };
  const char* const kJoystickNames[4] = {"按键１", "按键２", "按键３", "按键４"};
  for (int i = 0; i < 4; ++i) {
    // Joystick rows stand 15 apart starting at y 150, with their lists 3 higher; ids 3021 to 3024
    // match ControlId for indexes 17 to 20.
    c.push_back({-1, ControlKind::RightLabel, 10, 150 + 15 * i, 60, 10, kJoystickNames[i]});
    c.push_back({3021 + i, ControlKind::ComboBox, 75, 147 + 15 * i, 90, 14, nullptr});
  }
  const int kFunctionY[12] = {20, 35, 50, 65, 85, 100, 115, 130, 150, 165, 180, 195};
  const char* const kFunctionNames[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  for (int i = 0; i < 12; ++i) {
    c.push_back({-1, ControlKind::Label, 185, kFunctionY[i], 15, 10, kFunctionNames[i]});
    // Function rows leave 20-unit gaps after F4 and F8, and each list sits 3 higher than its
    // label.
    c.push_back({3031 + i, ControlKind::ComboBox, 205, kFunctionY[i] - 3, 90, 14, nullptr});
  }
  return c;
}

}  // namespace

// Controls() runs during static initialization to build the template's control list.
const sdk::gui::dialog_template_t cConfigPageOperate::kTemplate = {"操作设置", 150, 70, Controls()};

cConfigPageOperate& cConfigPageOperate::Instance() {
  static cConfigPageOperate page;
  return page;
}

const char* cConfigPageOperate::CommandName(signed char code) {
  switch (code) {
    case 0: return "なし";
    case 1: return "决定．传送信息      ";
    case 2: return "设置      ";
    case 3: return "菜单    ";
    case 4: return "关闭  ";
    case 5: return "履历";
    case 6: return "自动  ";
    case 7: return "略过    ";
    case 8: return "保存  ";
    case 9: return "读取  ";
    case 10: return "快速．保存      ";
    case 11: return "快速．读取      ";
    case 12: return "关键字    ";
    case 13: return "回忆  ";
    case 16: return "取消      ";
    case 18: return "关闭→菜单      ";
    // Codes with no case, such as 14, 15 and 17, get an empty name.
    default: return "";
  }
}

void cConfigPageOperate::OnInitDialog(const sdk::gui::ControlPage& page) {
  for (int i = 0; i < cConfig::kKeyCount; ++i) {
    sdk::gui::ComboBox& box = m_boxes[i];
    box.Attach(page, ControlId(i));
    // Each item's data is its command code, so SelectData and GetCurData work in codes rather than
    // list positions.
    for (int code : Codes(i)) box.AddItem(CommandName(static_cast<signed char>(code)), code);
    box.SelectData(Config.keyMap[i]);
  }
}

void cConfigPageOperate::OnApply() {
  for (int i = 0; i < cConfig::kKeyCount; ++i) {
    const int code = m_boxes[i].GetCurData();
    // A list with no items leaves its entry untouched; otherwise the code is narrowed to int8_t
    // for the key map.
    if (m_boxes[i].GetCount() > 0) Config.keyMap[i] = static_cast<int8_t>(code);
  }
}
