/*
 * Runs the shared port conformance suites against the Qt adapters. Each factory builds the widgets
 * and their adapter together in one shared owner and returns that owner with the adapter's
 * controls, so the widgets outlive every call the suite makes.
 */
#include <memory>

#include <gtest/gtest.h>

#include "gui/collect_page.h"
#include "gui/qt_controls.h"
#include "gui/settings_page.h"
#include "port_conformance.h"
#include "settings_port_conformance.h"

namespace gui {
namespace {

// The adapters together with the widgets they work on.
struct QtWindowUnderTest {
  CollectPage page;
  // Declared after page, which it takes by reference, so the page is built first.
  QtWindowControls controls{page};
};

struct QtSettingsUnderTest {
  SettingsPage settings_page;
  CollectPage collect_page;
  // Both pages come before the controls that bind to them; reordering would bind unbuilt widgets.
  QtSettingsControls controls{settings_page, collect_page};
};

app::WindowUnderTest MakeQtWindow() {
  auto window = std::make_shared<QtWindowUnderTest>();
  return {window, window->controls.Controls()};
}

app::SettingsUnderTest MakeQtSettings() {
  auto settings = std::make_shared<QtSettingsUnderTest>();
  return {settings, settings->controls.Controls()};
}

}  // namespace
}  // namespace gui

namespace app {

// The suites are run under the adapter name "Qt".
INSTANTIATE_TEST_SUITE_P(Qt, PortConformanceTest,
                         testing::Values(PortAdapter{"Qt", gui::MakeQtWindow}), PortAdapterName);
INSTANTIATE_TEST_SUITE_P(Qt, SettingsPortConformanceTest,
                         testing::Values(SettingsPortAdapter{"Qt", gui::MakeQtSettings}),
                         SettingsPortAdapterName);

}  // namespace app
