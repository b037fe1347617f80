#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/operation_log.h"
#include "app/ports/headless_controls.h"
#include "app/ports/option_controls.h"
#include "common/headless_ui_thread.h"
#include "convert/live_options.h"
#include "parse/xml_document.h"

namespace convert {

// Names a parameterised case after the `name` of its row.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& row) const {
    return row.param.name;
  }
};

// The option controls and the log over their headless adapters, with a real
// window thread, and a fixed clock so log lines can be compared whole.
class ConvertTest : public testing::Test {
 protected:
  ConvertTest();
  ~ConvertTest() override;

  void CheckRadio(app::OptionRadioButton button);
  void SetBox(app::OptionCheckBox box, bool checked);
  void SetReplacementLink(std::string_view gbk);
  std::string LogText();

  common::HeadlessUiThread ui_thread_;
  app::HeadlessSettingsControls controls_;
  app::HeadlessLogControl log_control_;
  app::OperationLog log_{ui_thread_, log_control_};
  // The option controls as a run would take them now.
  RowOptions Options() const { return live_options_.Read(); }
  LiveOptions live_options_{ui_thread_, controls_.Controls()};
};

// The stamp every log line gets under the fixture's clock (GBK).
std::string Stamp();

// An answer of the item service holding these elements (UTF-8) in its item.
parse::XmlDocument Answer(std::string_view item_elements);

}  // namespace convert
