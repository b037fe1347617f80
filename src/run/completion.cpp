#include "run/completion.h"

#include "common/encoding.h"

using namespace common::literals;

namespace run {

CompletionLabels LabelsOf(const Completion& completion) {
  CompletionLabels labels;
  labels.total = "下载总数： "_gbk + std::to_string(completion.total_items);
  labels.succeeded = "成功下载： "_gbk + std::to_string(completion.succeeded);
  labels.failed = "下载失败： "_gbk + std::to_string(completion.failed);
  labels.show_failure_button = completion.failed != 0;
  if (completion.not_tried != 0) {
    labels.not_tried = "未完成： "_gbk + std::to_string(completion.not_tried);
  }
  if (!completion.package_written) {
    labels.not_written = "数据包没有写成："_gbk + completion.write_failure;
  }
  return labels;
}

}  // namespace run
