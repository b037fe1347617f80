#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app/ports/main_window_controls.h"

// The contract every adapter of the main window's ports keeps. An adapter's
// test binary links itempack_test_ports and instantiates the suite:
//   INSTANTIATE_TEST_SUITE_P(Qt, PortConformanceTest,
//                            testing::Values(PortAdapter{"Qt", MakeQtWindow}),
//                            PortAdapterName);
// The cases call the controls on the test's thread, which must be the thread
// that owns them.
namespace app {

// A window under test: whatever owns the controls, and the ports into them.
struct WindowUnderTest {
  std::shared_ptr<void> owner;
  MainWindowControls controls;
};

struct PortAdapter {
  std::string name;
  // A fresh window in its start state.
  std::function<WindowUnderTest()> make_window;
};

std::string PortAdapterName(const testing::TestParamInfo<PortAdapter>& info);

// Test names show the adapter's name rather than the object's bytes.
inline void PrintTo(const PortAdapter& adapter, std::ostream* out) { *out << adapter.name; }

class PortConformanceTest : public testing::TestWithParam<PortAdapter> {
 protected:
  void SetUp() override;

  std::shared_ptr<void> owner_;
  std::optional<MainWindowControls> window_;
};

}  // namespace app
