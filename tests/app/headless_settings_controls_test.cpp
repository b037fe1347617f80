/*
 * Runs the shared settings conformance suite with HeadlessSettingsControls as the adapter named
 * Headless.
 */
#include "app/headless_settings_controls.h"

#include <memory>

#include "settings_port_conformance.h"

namespace app {

INSTANTIATE_TEST_SUITE_P(Headless, SettingsPortConformanceTest,
                         testing::Values(SettingsPortAdapter{
                             "Headless",
                             [] { return std::make_unique<HeadlessSettingsControls>(); }}),
                         SettingsPortAdapterName);

}  // namespace app
