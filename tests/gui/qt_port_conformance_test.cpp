#include <memory>

#include <gtest/gtest.h>

#include "gui/collect_page.h"
#include "gui/qt_settings_controls.h"
#include "gui/qt_window_controls.h"
#include "gui/settings_page.h"
#include "port_conformance.h"
#include "settings_port_conformance.h"

namespace gui {
namespace {

// The adapter together with the widgets it works on.
class QtWindowUnderTest final : public app::MainWindowControls {
 public:
  app::ItemListControl& ItemListPort() override { return controls_.ItemListPort(); }
  app::TextControl& CountLabelPort() override { return controls_.CountLabelPort(); }
  app::LogControl& OperationLogPort() override { return controls_.OperationLogPort(); }
  app::TextControl& AddressBoxPort() override { return controls_.AddressBoxPort(); }

 private:
  CollectPage page_;
  QtWindowControls controls_{page_};
};

class QtSettingsUnderTest final : public app::SettingsControls {
 public:
  app::OptionControls& OptionControlsPort() override { return controls_.OptionControlsPort(); }
  app::TextControl& ReplacementLinkBoxPort() override { return controls_.ReplacementLinkBoxPort(); }
  app::TextControl& SavePathBoxPort() override { return controls_.SavePathBoxPort(); }

 private:
  SettingsPage settings_page_;
  CollectPage collect_page_;
  QtSettingsControls controls_{settings_page_, collect_page_};
};

std::unique_ptr<app::MainWindowControls> MakeQtWindow() {
  return std::make_unique<QtWindowUnderTest>();
}

std::unique_ptr<app::SettingsControls> MakeQtSettings() {
  return std::make_unique<QtSettingsUnderTest>();
}

}  // namespace
}  // namespace gui

namespace app {

INSTANTIATE_TEST_SUITE_P(Qt, PortConformanceTest,
                         testing::Values(PortAdapter{"Qt", gui::MakeQtWindow}), PortAdapterName);
INSTANTIATE_TEST_SUITE_P(Qt, SettingsPortConformanceTest,
                         testing::Values(SettingsPortAdapter{"Qt", gui::MakeQtSettings}),
                         SettingsPortAdapterName);

}  // namespace app
