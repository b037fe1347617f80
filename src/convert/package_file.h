#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/settings/settings.h"

namespace app {
class OperationLog;
}

namespace convert {

// The bytes of the package file of the rows (held with placeholders, in the
// format's row layout): the format's header (PackageHeader), then the rows
// with every placeholder made a double quote. 4.X and 5.X files are GBK text.
// The 5.X（Unicode） file is UTF-16LE after a byte order mark, its fields apart
// by tabs in the 63 columns of FileColumns, the rows' fields in their places,
// quoted as in the 5.X file, and the others empty; 淘宝助理 reads it line by
// line, so a tab, a CR or an LF inside a field becomes a space.
std::string PackageFileBytes(std::string_view rows, app::PackageFormat package_format);

// Writes PackageFileBytes to the file at `path` (GBK text). The file is
// written beside, synced and renamed into place, so neither a crash nor a
// full disk leaves half a package under its name. Logs the outcome and the
// path. Nothing when the file was written, else why not (GBK).
std::optional<std::string> WritePackageFile(std::string_view rows,
                                            app::PackageFormat package_format,
                                            std::string_view path, app::OperationLog& log);

}  // namespace convert
