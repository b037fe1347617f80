#pragma once

#include <filesystem>
#include <string>

#include "app/settings/output_path.h"

namespace run {

// The desktop folder as `xdg-user-dir DESKTOP` finds it: XDG_DESKTOP_DIR in
// user-dirs.dirs under $XDG_CONFIG_HOME (~/.config when unset), else
// ~/Desktop. The window asks its toolkit instead.
std::filesystem::path XdgDesktopFolder();

// Where a run writes its package when no path was chosen.
struct DefaultOutput {
  std::string package_path;  // GBK: the save-path box shows it
  app::OutputTarget target;
};

// The folder "岚栖阁生成数据包" on the desktop, created when missing (with the
// desktop itself, which a fresh Linux account may lack), and in it the package
// file "csv" + SecondStamp() + ".csv" with its image folder, which is created
// here. When that name is taken (another run started in the same second), the
// name gets "_2", "_3", … after the stamp. A failure to create is not
// reported: writing the package then fails and says so.
DefaultOutput MakeDefaultOutput(const std::filesystem::path& desktop);

}  // namespace run
