#include "cli/home.h"

#include <cstdio>
#include <system_error>

#include "cli/global_options.h"
#include "net/cookie_jar.h"

namespace cli {

std::optional<app::DataFiles> OpenHome(const GlobalOptions& global) {
  auto files = app::DataFilesIn(app::ResolveDataDirectory(global.home));
  std::error_code error;
  std::filesystem::create_directories(files.options_folder, error);
  if (error) {
    std::fprintf(stderr, "itempack-cli: cannot create %s: %s\n",
                 files.options_folder.string().c_str(), error.message().c_str());
    return std::nullopt;
  }
  net::ConfigureCookieJar(files.cookie_file);
  return files;
}

}  // namespace cli
