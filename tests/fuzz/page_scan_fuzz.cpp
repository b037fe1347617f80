/*
 * libFuzzer entry: a false ExercisePageScan result aborts, so the input is reported as a crash.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "page_scan_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!collect::ExercisePageScan({reinterpret_cast<const char*>(data), size})) std::abort();
  return 0;
}
