#include "cli/home.h"

#include <cstdio>

#include "app/settings/endpoints.h"
#include "app/settings/ini_file.h"
#include "cli/global_options.h"
#include "common/encoding.h"
#include "net/cookie_jar.h"
#include "net/transport.h"

namespace cli {

std::optional<app::DataFiles> OpenHome(const GlobalOptions& global) {
  auto files = app::ResolveDataFiles(global.home);
  if (const auto problem = app::CreateDataFolders(files)) {
    std::fprintf(stderr, "itempack-cli: cannot create %s: %s\n", problem->folder.string().c_str(),
                 problem->error.message().c_str());
    return std::nullopt;
  }
  net::ConfigureCookieJar(files.cookie_file);
  // The settings file is GBK, and so is the path it names.
  net::ConfigureCaFile(
      common::PathFromText(app::ReadEndpoints(app::IniFile(files.settings_file)).ca_file));
  return files;
}

}  // namespace cli
