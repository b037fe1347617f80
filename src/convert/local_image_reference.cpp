#include "convert/local_image_reference.h"

#include <filesystem>

#include "common/gbk_text.h"
#include "convert/image_names.h"

namespace convert {
namespace {

constexpr std::string_view kWindowsSeparator = "\\";
constexpr std::string_view kUrlSeparator = "/";

bool IsDriveRoot(std::string_view folder) { return folder.size() == 3 && folder[1] == ':'; }

// The folder's last name: the separator is "/" here, which is never the
// second byte of a double-byte character.
std::string_view LastName(std::string_view folder) {
  const std::size_t separator =
      common::FindLastText(folder, std::string(1, std::filesystem::path::preferred_separator));
  return separator == common::kNotFound ? folder : folder.substr(separator + 1);
}

// The import folder and the names below it, as a Windows path.
std::string WindowsPath(std::string_view import_folder, std::string_view package_folder,
                        std::string_view rest) {
  return PackageFolderThere(import_folder, package_folder) + std::string(kWindowsSeparator) +
         std::string(rest);
}

}  // namespace

std::string PackageFolderThere(std::string_view import_folder, std::string_view package_folder) {
  std::string path(import_folder);
  // Only a drive's root ends in a separator: a last byte of "\" may be the
  // second byte of a character.
  if (!IsDriveRoot(import_folder)) path += kWindowsSeparator;
  path += package_folder;
  return path;
}

std::string LocalImageReference(const LocalImage& image, ReferenceForm form,
                                std::string_view import_folder) {
  if (import_folder.empty()) {
    const std::string path =
        JoinPathText(JoinPathText(image.image_folder, image.item_folder), image.name);
    return form == ReferenceForm::kFileUrl ? FileUrl(path) : path;
  }
  const std::string_view package_folder = LastName(image.image_folder);
  const std::string rest =
      std::string(image.item_folder) + std::string(kWindowsSeparator) + std::string(image.name);
  if (form == ReferenceForm::kPath) return WindowsPath(import_folder, package_folder, rest);
  // Only the import folder's separators turn: the names are joined by "/" as they are.
  const std::string folder = common::ReplaceAll(import_folder, kWindowsSeparator, kUrlSeparator);
  std::string url = folder.starts_with("//") ? "file:" + folder : "file:///" + folder;
  if (!IsDriveRoot(import_folder)) url += kUrlSeparator;
  url += package_folder;
  url += kUrlSeparator;
  url += image.item_folder;
  url += kUrlSeparator;
  url += image.name;
  return url;
}

std::optional<std::string> PathInImageFolder(std::string_view windows_path,
                                             std::string_view import_folder,
                                             std::string_view package_folder) {
  const std::string path = common::ReplaceAll(windows_path, kUrlSeparator, kWindowsSeparator);
  const std::string start = WindowsPath(import_folder, package_folder, "");
  if (import_folder.empty() || !common::StartsWithIgnoreCase(path, start)) return std::nullopt;
  const std::vector<std::string> names =
      common::SplitText(std::string_view(path).substr(start.size()), kWindowsSeparator);
  std::string inside;
  for (const std::string& name : names) {
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    if (!inside.empty()) inside += std::filesystem::path::preferred_separator;
    inside += name;
  }
  return inside;
}

}  // namespace convert
