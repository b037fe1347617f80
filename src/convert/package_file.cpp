#include "convert/package_file.h"

#include "app/operation_log.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "common/save_file.h"
#include "convert/package_columns.h"
#include "convert/package_row.h"

using namespace common::literals;

namespace convert {

std::optional<std::string> WritePackageFile(std::string_view rows,
                                            app::PackageFormat package_format,
                                            std::string_view path, app::OperationLog& log) {
  std::string text = PackageHeader(package_format);
  text += common::ReplaceAll(rows, kQuotePlaceholder, "\"");
  std::optional<std::string> failure = common::SaveFile(common::PathFromText(path), text);
  if (failure) {
    *failure = common::Utf8ToGbk(*failure);
    log.AppendLogLine(" 文件写失败！（"_gbk + *failure + "）\r\n"_gbk);
  } else {
    log.AppendLogLine(" 文件写成功！\r\n"_gbk);
  }
  log.AppendLogLine(" 数据包存放位置"_gbk + std::string(path) + "\r\n");
  return failure;
}

}  // namespace convert
