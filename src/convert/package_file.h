#pragma once

#include <string_view>

namespace app {
class OperationLog;
}

namespace convert {

// Writes the package: the header of the format (4 the 4.X layout, else the
// 5.X one), then the rows with every placeholder made a double quote, to the
// file at `path` (GBK text, as the save-path box holds it). The file is
// written beside and renamed into place, so a crash never leaves half a
// package. Logs the outcome and the path; true when the file was written.
bool WritePackageFile(std::string_view rows, int package_format, std::string_view path,
                      app::OperationLog& log);

}  // namespace convert
