/*
 * Runs the shared window conformance suite with HeadlessWindow as the adapter named Headless.
 */
#include "app/headless_window.h"

#include <memory>

#include "port_conformance.h"

namespace app {

INSTANTIATE_TEST_SUITE_P(Headless, PortConformanceTest,
                         testing::Values(PortAdapter{
                             "Headless", [] { return std::make_unique<HeadlessWindow>(); }}),
                         PortAdapterName);

}  // namespace app
