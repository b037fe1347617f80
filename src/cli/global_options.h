#pragma once

#include <filesystem>

namespace cli {

struct GlobalOptions {
  std::filesystem::path home;  // --home; empty: $ITEMPACK_HOME or the executable's folder
};

}  // namespace cli
