#pragma once

#include <string>

namespace cli {

// --import-folder of generate and check, given in UTF-8: "" when the value is
// a Windows folder app::ParseImportFolder takes (or empty), else why not.
std::string CheckImportFolder(const std::string& utf8);

// The folder a value CheckImportFolder let through names, as a run takes it (GBK).
std::string ImportFolderOf(const std::string& utf8);

}  // namespace cli
