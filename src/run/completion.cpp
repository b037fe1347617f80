#include "run/completion.h"

#include "common/encoding.h"

namespace run {

CompletionLabels LabelsOf(const Completion& completion) {
  CompletionLabels labels;
  labels.total = common::Gbk("下载总数： ") + std::to_string(completion.total_items);
  labels.succeeded = common::Gbk("成功下载： ") + std::to_string(completion.succeeded);
  labels.failed = common::Gbk("下载失败： ") + std::to_string(completion.failed);
  labels.show_failure_button = completion.failed != 0;
  if (completion.not_tried != 0) {
    labels.not_tried = common::Gbk("未完成： ") + std::to_string(completion.not_tried);
  }
  if (!completion.package_written) {
    labels.not_written = common::Gbk("数据包没有写成：") + completion.write_failure;
  }
  return labels;
}

}  // namespace run
