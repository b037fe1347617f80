#include "cli/import_folder_option.h"

#include <optional>

#include "app/settings/import_folder.h"
#include "common/encoding.h"

namespace cli {

std::string CheckImportFolder(const std::string& utf8) {
  const std::string gbk = common::Utf8ToGbk(utf8);
  // A character GBK cannot write would be "?" in every reference.
  if (common::GbkToUtf8(gbk) == utf8 && app::ParseImportFolder(gbk)) return {};
  return "expected a Windows folder such as D:\\淘宝数据包 or \\\\server\\share";
}

std::string ImportFolderOf(const std::string& utf8) {
  return app::ParseImportFolder(common::Utf8ToGbk(utf8)).value_or(std::string());
}

}  // namespace cli
