#include "app/collection_mode.h"

#include "common/encoding.h"

using namespace common::literals;

namespace app {

std::string CollectionModeText(CollectionMode mode) {
  switch (mode) {
    case CollectionMode::kSingle:
      return "单品"_gbk;
    case CollectionMode::kShop:
      return "店铺"_gbk;
    case CollectionMode::kList:
      return "列表"_gbk;
    case CollectionMode::kNone:
      break;
  }
  return {};
}

std::string AddressPrompt(CollectionMode mode) {
  switch (mode) {
    case CollectionMode::kSingle:
      return "请输入宝贝地址"_gbk;
    case CollectionMode::kShop:
      return "请输入店铺地址"_gbk;
    case CollectionMode::kList:
      return "请输入列表地址"_gbk;
    case CollectionMode::kNone:
      break;
  }
  return {};
}

}  // namespace app
