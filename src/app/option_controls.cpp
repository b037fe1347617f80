#include "app/option_controls.h"

#include "common/encoding.h"

using namespace common::literals;

namespace app {

std::vector<std::string> FailureHandlingItems() {
  return {"保持不变"_gbk, "删除图片"_gbk, "重新下载 仍失败删除"_gbk};
}

}  // namespace app
