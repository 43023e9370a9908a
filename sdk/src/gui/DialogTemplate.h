// A dialog page described as a table of controls placed in dialog units, as
// a property sheet builds it (PropertySheet).
#pragma once

#include <vector>

namespace sdk::gui {

enum class ControlKind {
  Frame,       // a titled group frame drawn behind the controls in it
  Label,       // left-aligned text, wrapped and cut to its height (LabelLines)
  RightLabel,  // right-aligned text, likewise
  Button,      // push button: Command (kButtonClicked) when pressed
  CheckBox,    // Command (kButtonClicked) when toggled
  TrackBar,    // slider without ticks: HScroll when moved
  ComboBox,    // drop-down list: Command (kSelectionChanged) when chosen
  ListView,    // list of rows without column headers: Notify (kItemChanged) when a row's check changes
  Picture,     // an area that shows a picture (PictureBox)
};

struct control_template_t {
  int id;           // -1: no id (not registered)
  ControlKind kind;
  int x, y, width, height;  // dialog units
  const char* text;         // CP936; null for none
  bool disabled = false;
};

struct dialog_template_t {
  const char* caption;   // the tab's caption (CP936)
  int width, height;     // dialog units
  std::vector<control_template_t> controls;
};

// Pixels per dialog unit.
inline constexpr int kDialogUnitX = 2;
inline constexpr int kDialogUnitY = 2;

// A label holds one line of text per 8 dialog units of its height, and one
// line at least; a longer text is wrapped into those lines and cut with an
// ellipsis. The texts of buttons, check boxes and drop-down lists keep to one
// line, cut likewise.
inline constexpr int LabelLines(int height) { return height / 8 > 1 ? height / 8 : 1; }

}  // namespace sdk::gui
