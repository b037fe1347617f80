#include "convert/package_file.h"

#include <string>

#include "app/operation_log.h"
#include "app/whole_file.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/package_columns.h"
#include "convert/package_row.h"

namespace convert {

bool WritePackageFile(std::string_view rows, int package_format, std::string_view path,
                      app::OperationLog& log) {
  std::string text = PackageHeader(package_format);
  text += common::ReplaceAll(rows, kQuotePlaceholder, "\"");
  const bool written = app::WriteWholeFile(common::PathFromText(path), text);

  static const std::string kWritten = common::Gbk(" 文件写成功！\r\n");
  static const std::string kNotWritten = common::Gbk(" 文件写失败！\r\n");
  static const std::string kLocation = common::Gbk(" 数据包存放位置");
  log.AppendLogLine(written ? kWritten : kNotWritten);
  log.AppendLogLine(kLocation + std::string(path) + "\r\n");
  return written;
}

}  // namespace convert
