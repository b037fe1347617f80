#include "run/completion.h"

#include "common/encoding.h"
#include "convert/messages.h"
#include "run/messages.h"

using namespace common::literals;

namespace run {

CompletionLabels LabelsOf(const Completion& completion) {
  CompletionLabels labels;
  labels.total = messages::TotalLabel(completion.total_items);
  labels.succeeded = messages::SucceededLabel(completion.succeeded);
  labels.failed = messages::FailedLabel(completion.failed);
  labels.show_failure_button = completion.failed != 0;
  if (completion.not_tried != 0) {
    labels.not_tried = messages::NotTriedLabel(completion.not_tried);
  }
  if (!completion.package_written) {
    labels.not_written = messages::NotWrittenLabel(completion.write_failure);
  } else if (!completion.import_folder.empty()) {
    labels.copy_to = messages::CopyToImportFolderLabel(completion.import_folder);
  }
  if (!completion.applied_rules.empty()) {
    labels.applied_rules = "已应用规则："_gbk;
    for (const std::string& line : completion.applied_rules) labels.applied_rules += "\n" + line;
  }
  for (const std::string& host : completion.unoffered_hosts) {
    if (!labels.unoffered_hosts.empty()) labels.unoffered_hosts += "\n";
    labels.unoffered_hosts += convert::messages::ItemGetNotOffered(host);
  }
  return labels;
}

}  // namespace run
