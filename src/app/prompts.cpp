#include "app/prompts.h"

#include "common/encoding.h"

namespace app {

std::string DefaultMessageTitle() { return common::Gbk("信息："); }

}  // namespace app
