#include "app/option_controls.h"

#include "common/encoding.h"

namespace app {

std::vector<std::string> FailureHandlingItems() {
  return {common::Gbk("保持不变"), common::Gbk("删除图片"), common::Gbk("重新下载 仍失败删除")};
}

}  // namespace app
