#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/settings_controls.h"

// The contract every adapter of the settings controls keeps, the sibling of
// PortConformanceTest. An adapter's test binary links itempack_test_ports and
// instantiates the suite:
//   INSTANTIATE_TEST_SUITE_P(Qt, SettingsPortConformanceTest,
//                            testing::Values(SettingsPortAdapter{"Qt", MakeQtSettings}),
//                            SettingsPortAdapterName);
// The cases call the controls on the test's thread, which must own them.
namespace app {

struct SettingsPortAdapter {
  std::string name;
  // Fresh controls in the window's start state.
  std::function<std::unique_ptr<SettingsControls>()> make_controls;
};

std::string SettingsPortAdapterName(const testing::TestParamInfo<SettingsPortAdapter>& info);

class SettingsPortConformanceTest : public testing::TestWithParam<SettingsPortAdapter> {
 protected:
  void SetUp() override;

  std::unique_ptr<SettingsControls> controls_;
};

}  // namespace app
