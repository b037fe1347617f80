#include "convert/package_file.h"

#include "app/operation_log.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "common/save_file.h"
#include "convert/messages.h"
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
    log.AppendLogLine(messages::PackageNotWritten(*failure));
  } else {
    log.AppendLogLine(messages::PackageWritten());
  }
  log.AppendLogLine(messages::PackageLocation(path));
  return failure;
}

}  // namespace convert
