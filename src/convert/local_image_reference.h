#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace convert {

// How a description refers to one of its local images: as a file URL (img
// src and background attributes) or as a bare path (the mobile description).
enum class ReferenceForm {
  kFileUrl,
  kPath,
};

// A description image as a run writes it (GBK): the package's image folder
// on this machine, without a final separator; the item's folder in it
// (DescImageFolder); the file's name.
struct LocalImage {
  std::string_view image_folder;
  std::string_view item_folder;
  std::string_view name;
};

// The text that refers to the image. Without an import folder, its path on
// this machine, "/home/…/items/标题/x.jpg" or "file:///home/…/items/标题/x.jpg".
// With one (app::ParseImportFolder's form), its path where the seller copies
// the package folder: "D:\淘宝数据包\items\标题\x.jpg", or
// "file:///D:/淘宝数据包/items/标题/x.jpg" ("file://server/share/…" for a
// shared folder); the package folder is the last name of the image folder.
// Names are joined as they are: a double-byte character whose second byte is
// "\" stays whole, and only the import folder's separators become "/".
std::string LocalImageReference(const LocalImage& image, ReferenceForm form,
                                std::string_view import_folder);

// The package folder's path on the import machine: "D:\淘宝数据包\items".
std::string PackageFolderThere(std::string_view import_folder, std::string_view package_folder);

// The other way, for a package that is still here: where a reference's
// Windows path ("D:\淘宝数据包\items\标题\x.jpg", or with "/" as a file URL
// holds it) lies in the package's image folder, as a relative path with this
// machine's separators; nothing when it lies outside the package folder
// `package_folder` in the import folder (compared without regard to ASCII
// case, as Windows does), or climbs out of it.
std::optional<std::string> PathInImageFolder(std::string_view windows_path,
                                             std::string_view import_folder,
                                             std::string_view package_folder);

}  // namespace convert
