#include "convert/package_file.h"

#include "app/operation_log.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "common/save_file.h"
#include "convert/package_columns.h"
#include "convert/package_row.h"

namespace convert {

std::optional<std::string> WritePackageFile(std::string_view rows,
                                            app::PackageFormat package_format,
                                            std::string_view path, app::OperationLog& log) {
  std::string text = PackageHeader(package_format);
  text += common::ReplaceAll(rows, kQuotePlaceholder, "\"");
  std::optional<std::string> failure = common::SaveFile(common::PathFromText(path), text);
  if (failure) {
    *failure = common::Utf8ToGbk(*failure);
    log.AppendLogLine(common::Gbk(" 文件写失败！（") + *failure + common::Gbk("）\r\n"));
  } else {
    log.AppendLogLine(common::Gbk(" 文件写成功！\r\n"));
  }
  log.AppendLogLine(common::Gbk(" 数据包存放位置") + std::string(path) + "\r\n");
  return failure;
}

}  // namespace convert
