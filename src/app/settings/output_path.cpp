/*
 * Turns a path from the save dialog into the folder and package name a run writes to.
 * ChooseOutputPath runs as one call on the window thread: it asks Prompts for the file, completes
 * the path with PackagePathOf, shows it in the save-path box, then splits it with OutputTargetOf.
 * OutputTargetOf finds the folder end through LastSeparator.
 */
#include "app/settings/output_path.h"

#include <algorithm>
#include <string_view>

#include "app/ports/prompts.h"
#include "app/ports/text_control.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "common/ui_thread.h"

namespace app {
namespace {

// The last separator of either kind; a "\" can be the second byte of a GBK
// character, so the search goes by characters.
std::size_t LastSeparator(std::string_view path) {
  const auto slash = common::FindLastText(path, "/");
  const auto backslash = common::FindLastText(path, "\\");
  // When neither separator is found, backslash is kNotFound, so kNotFound is returned.
  if (slash == common::kNotFound) return backslash;
  if (backslash == common::kNotFound) return slash;
  return std::max(slash, backslash);
}

}  // namespace

OutputTarget OutputTargetOf(std::string_view path) {
  const auto separator = LastSeparator(path);
  // Example: "D:\out\pkg.csv" has its last separator at 6, so name_start is 7, the folder is
  // "D:\out\" and, from the last dot of "pkg.csv", the name is "pkg"; "a.b.csv" gives "a.b".
  const auto name_start = separator == common::kNotFound ? 0 : separator + 1;
  const auto file_name = path.substr(name_start);
  const auto dot = common::FindLastText(file_name, ".");
  return {std::string(path.substr(0, name_start)),
          dot == common::kNotFound ? std::string() : std::string(file_name.substr(0, dot))};
}

std::string PackagePathOf(std::string_view path) {
  std::string package_path(path);
  // A "." anywhere in the path counts, folders included: "D:\v1.2\pkg" gets no ".csv" and then
  // yields an empty package name.
  if (!common::ContainsText(package_path, ".")) package_path += ".csv";
  return package_path;
}

std::optional<OutputTarget> ChooseOutputPath(common::UiThread& ui_thread,
                                             TextControl& save_path_box, Prompts& prompts) {
  return ui_thread.Call([&]() -> std::optional<OutputTarget> {
    auto path =
        prompts.AskSaveFile({.filter = messages::PackageFileFilter(), .default_extension = ".csv"});
    if (!path) return std::nullopt;
    *path = PackagePathOf(*path);
    save_path_box.SetText(*path);
    auto target = OutputTargetOf(*path);
    if (target.package_name.empty()) {
      prompts.ShowMessage(messages::PackageNameMissing(), messages::HintTitle());
      save_path_box.SetText({});
    }
    return target;
  });
}

}  // namespace app
