#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/messages.h"

namespace common {
class UiThread;
}

namespace app {

class TextControl;
class Prompts;

// The save-path box's text until a path is chosen.
using messages::SavePathHint;

// Where the run writes the package, as "更改" chose it (GBK).
struct OutputTarget {
  std::string folder;        // ends with its path separator
  std::string package_name;  // the file name without its extension
};

// The package file a path names: the path with ".csv" added when it has no
// "." at all, as the save dialog's default extension would.
std::string PackagePathOf(std::string_view path);

// Where a package file goes: its folder and its name up to the last ".".
// Both "/" and "\" separate folders. An empty package name when the file
// name has no "." in it.
OutputTarget OutputTargetOf(std::string_view package_path);

// The action of "更改": asks for the package file with the save dialog and
// writes the path into the save-path box, adding ".csv" when the path has no
// "." at all. Both "/" and "\" separate folders. Empty when the user cancelled.
// A file name without a "." in it gives an empty package name: the user is
// told and the box is emptied, and the target is still given, as the run
// takes it.
std::optional<OutputTarget> ChooseOutputPath(common::UiThread& ui_thread,
                                             TextControl& save_path_box, Prompts& prompts);

}  // namespace app
