#include "run/completion.h"

#include "common/encoding.h"

namespace run {

CompletionLabels LabelsOf(const Completion& completion) {
  return {common::Gbk("下载总数： ") + std::to_string(completion.total_items),
          common::Gbk("成功下载： ") + std::to_string(completion.succeeded),
          common::Gbk("下载失败： ") + std::to_string(completion.failed), completion.failed != 0};
}

}  // namespace run
