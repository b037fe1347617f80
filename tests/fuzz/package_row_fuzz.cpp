/*
 * libFuzzer entry: a false ExercisePackageRow result aborts, so the input is reported as a crash.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "package_row_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!check::ExercisePackageRow({reinterpret_cast<const char*>(data), size})) std::abort();
  return 0;
}
