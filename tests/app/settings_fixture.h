#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ports/headless_controls.h"
#include "app/ports/headless_prompts.h"
#include "app/ports/option_controls.h"
#include "app/settings/data_directory.h"
#include "common/headless_ui_thread.h"
#include "temp_folder.h"

namespace app {

// What the "配置" page shows.
struct PageState {
  std::vector<OptionCheckBox> checked_boxes;
  bool taobao_only_enabled = true;
  int failure_item = -1;
  std::vector<OptionRadioButton> checked_radios;
  std::string replacement_link;

  bool operator==(const PageState&) const = default;
};

void PrintTo(const PageState& state, std::ostream* out);

// Headless settings controls and prompts with a real window thread, and a data
// directory of the test's own whose options folder does not exist yet.
class SettingsTest : public testing::Test {
 protected:
  // Read and set on the window thread, as the controls' owner would.
  PageState Page() { return PageOf(controls_.Controls()); }
  PageState PageOf(const SettingsControls& controls);
  void SetPage(const PageState& state);
  std::string SavePathText();
  std::vector<ShownMessage> Messages();

  TempFolder folder_;
  DataFiles files_ = DataFilesIn(folder_.Path());
  common::HeadlessUiThread ui_thread_;
  HeadlessSettingsControls controls_;
  HeadlessPrompts prompts_;
};

}  // namespace app
