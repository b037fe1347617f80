#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/settings/settings.h"

namespace app {
class OperationLog;
}

namespace convert {

// Writes the package: the header of the format (4 the 4.X layout, else the
// 5.X one), then the rows with every placeholder made a double quote, to the
// file at `path` (GBK text). The file is written beside, synced and renamed
// into place, so neither a crash nor a full disk leaves half a package under
// its name. Logs the outcome and the path. Nothing when the file was written,
// else why not (GBK).
std::optional<std::string> WritePackageFile(std::string_view rows,
                                            app::PackageFormat package_format,
                                            std::string_view path, app::OperationLog& log);

}  // namespace convert
