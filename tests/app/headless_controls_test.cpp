/*
 * Runs the shared window and settings conformance suites against the headless adapters; each
 * factory hands the suite an owner object together with the controls it exposes.
 */
#include "app/ports/headless_controls.h"

#include <memory>

#include "port_conformance.h"
#include "settings_port_conformance.h"

namespace app {
namespace {

// The window goes back together with its Controls(), so the object that owns the controls stays
// with them.
WindowUnderTest MakeHeadlessWindow() {
  auto window = std::make_shared<HeadlessWindow>();
  return {window, window->Controls()};
}

SettingsUnderTest MakeHeadlessSettings() {
  auto controls = std::make_shared<HeadlessSettingsControls>();
  return {controls, controls->Controls()};
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Headless, PortConformanceTest,
                         testing::Values(PortAdapter{"Headless", MakeHeadlessWindow}),
                         PortAdapterName);
INSTANTIATE_TEST_SUITE_P(Headless, SettingsPortConformanceTest,
                         testing::Values(SettingsPortAdapter{"Headless", MakeHeadlessSettings}),
                         SettingsPortAdapterName);

}  // namespace app
