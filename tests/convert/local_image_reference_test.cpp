// How a description names its local images: here, or in the import machine's folder.
#include "convert/local_image_reference.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "convert/image_names.h"

using namespace common::literals;

namespace convert {
namespace {

// "誠" is D5 5C in GBK: its second byte is "\".
const std::string kSlashCharacter = "誠"_gbk;

TEST(LocalImageReference, NamesTheImageHereOrWhereThePackageFolderIsCopied) {
  struct Case {
    const char* name;
    std::string import_folder;
    std::string image_folder;
    std::string item_folder;
    std::string path;  // ReferenceForm::kPath
    std::string url;   // ReferenceForm::kFileUrl
  };
  const Case cases[] = {
      {"no import folder: this machine's path, as ever", "", "/home/s/out/items", "春装"_gbk,
       "/home/s/out/items/春装/a.jpg"_gbk, "file:///home/s/out/items/春装/a.jpg"_gbk},
      {"a drive's folder", "D:\\淘宝数据包"_gbk, "/home/s/out/items", "春装"_gbk,
       "D:\\淘宝数据包\\items\\春装\\a.jpg"_gbk, "file:///D:/淘宝数据包/items/春装/a.jpg"_gbk},
      {"a drive's root", "D:\\", "/home/s/out/items", "春装"_gbk, "D:\\items\\春装\\a.jpg"_gbk,
       "file:///D:/items/春装/a.jpg"_gbk},
      {"a shared folder", "\\\\server\\share\\包"_gbk, "/home/s/out/items", "春装"_gbk,
       "\\\\server\\share\\包\\items\\春装\\a.jpg"_gbk,
       "file://server/share/包/items/春装/a.jpg"_gbk},
      // Only separators turn: the character's second byte stays "\".
      {"a title whose character's second byte is \\", "D:\\淘宝数据包"_gbk, "/home/s/out/items",
       kSlashCharacter + "衣"_gbk,
       "D:\\淘宝数据包\\items\\"_gbk + kSlashCharacter + "衣\\a.jpg"_gbk,
       "file:///D:/淘宝数据包/items/"_gbk + kSlashCharacter + "衣/a.jpg"_gbk},
      {"such a character in the package and import folders", "D:\\" + kSlashCharacter,
       "/home/s/out/" + kSlashCharacter, "a",
       "D:\\" + kSlashCharacter + "\\" + kSlashCharacter + "\\a\\a.jpg",
       "file:///D:/" + kSlashCharacter + "/" + kSlashCharacter + "/a/a.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LocalImage image{c.image_folder, c.item_folder, "a.jpg"};
    EXPECT_EQ(LocalImageReference(image, ReferenceForm::kPath, c.import_folder), c.path);
    EXPECT_EQ(LocalImageReference(image, ReferenceForm::kFileUrl, c.import_folder), c.url);
  }
  // Without an import folder the bytes are those runs always wrote.
  const std::string path = JoinPathText(JoinPathText("/home/s/out/items", "春装"_gbk), "a.jpg");
  // With no import folder, the URL must equal, byte for byte, FileUrl applied to the JoinPathText
  // path.
  EXPECT_EQ(
      LocalImageReference({"/home/s/out/items", "春装"_gbk, "a.jpg"}, ReferenceForm::kFileUrl, ""),
      FileUrl(path));
}

// PathInImageFolder undoes that mapping. A path under the import folder plus the package folder
// comes back relative with slashes, as 春装/a.jpg, whichever separator it was written with and in
// any letter case. It gives nullopt when a folder name only starts alike (items2), when the drive
// differs, when .. appears, or when nothing follows the package folder.
TEST(PathInImageFolder, MapsTheImportMachinesPathsBackIntoThePackage) {
  struct Case {
    const char* name;
    std::string windows_path;
    std::optional<std::string> inside;
  };
  const std::string import_folder = "D:\\淘宝数据包"_gbk;
  const Case cases[] = {
      {"a bare path", "D:\\淘宝数据包\\items\\春装\\a.jpg"_gbk, "春装/a.jpg"_gbk},
      {"a file URL's path", "D:/淘宝数据包/items/春装/a.jpg"_gbk, "春装/a.jpg"_gbk},
      {"another case, as Windows takes it", "d:\\淘宝数据包\\ITEMS\\春装\\a.jpg"_gbk,
       "春装/a.jpg"_gbk},
      {"a character whose second byte is \\",
       "D:\\淘宝数据包\\items\\"_gbk + kSlashCharacter + "\\a.jpg", kSlashCharacter + "/a.jpg"},
      {"another package folder", "D:\\淘宝数据包\\other\\春装\\a.jpg"_gbk, std::nullopt},
      {"a folder whose name starts like the package's", "D:\\淘宝数据包\\items2\\a.jpg"_gbk,
       std::nullopt},
      {"another drive", "E:\\淘宝数据包\\items\\a.jpg"_gbk, std::nullopt},
      {"climbing out", "D:\\淘宝数据包\\items\\..\\secret.jpg"_gbk, std::nullopt},
      {"the package folder itself", "D:\\淘宝数据包\\items\\"_gbk, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A 0x5C trail byte inside a GBK character stays part of that character rather than becoming a
    // slash, as the kSlashCharacter case shows.
    EXPECT_EQ(PathInImageFolder(c.windows_path, import_folder, "items"), c.inside);
  }
  // A share's folder and a drive root both map the same way a drive folder does.
  EXPECT_EQ(PathInImageFolder("\\\\server\\share\\items\\a.jpg", "\\\\server\\share", "items"),
            "a.jpg");
  EXPECT_EQ(PathInImageFolder("D:\\items\\a.jpg", "D:\\", "items"), "a.jpg");
  // An empty import folder matches nothing, so even a path ending in items\a.jpg yields nullopt.
  EXPECT_EQ(PathInImageFolder("D:\\items\\a.jpg", "", "items"), std::nullopt);
}

}  // namespace
}  // namespace convert
