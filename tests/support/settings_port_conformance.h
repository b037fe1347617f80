#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/ports/settings_controls.h"

// The contract every adapter of the settings controls keeps, the sibling of
// PortConformanceTest. An adapter's test binary links itempack_test_ports and
// instantiates the suite:
//   INSTANTIATE_TEST_SUITE_P(Qt, SettingsPortConformanceTest,
//                            testing::Values(SettingsPortAdapter{"Qt", MakeQtSettings}),
//                            SettingsPortAdapterName);
// The cases call the controls on the test's thread, which must own them.
namespace app {

// Settings controls under test: whatever owns them, and the ports into them.
struct SettingsUnderTest {
  std::shared_ptr<void> owner;
  SettingsControls controls;
};

struct SettingsPortAdapter {
  std::string name;
  // Fresh controls in the window's start state.
  std::function<SettingsUnderTest()> make_controls;
};

std::string SettingsPortAdapterName(const testing::TestParamInfo<SettingsPortAdapter>& info);

class SettingsPortConformanceTest : public testing::TestWithParam<SettingsPortAdapter> {
 protected:
  void SetUp() override;

  std::shared_ptr<void> owner_;
  std::optional<SettingsControls> controls_;
};

}  // namespace app
