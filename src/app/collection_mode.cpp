#include "app/collection_mode.h"

#include "common/encoding.h"

namespace app {

std::string CollectionModeText(CollectionMode mode) {
  switch (mode) {
    case CollectionMode::kSingle:
      return common::Gbk("单品");
    case CollectionMode::kShop:
      return common::Gbk("店铺");
    case CollectionMode::kList:
      return common::Gbk("列表");
    case CollectionMode::kNone:
      break;
  }
  return {};
}

std::string AddressPrompt(CollectionMode mode) {
  switch (mode) {
    case CollectionMode::kSingle:
      return common::Gbk("请输入宝贝地址");
    case CollectionMode::kShop:
      return common::Gbk("请输入店铺地址");
    case CollectionMode::kList:
      return common::Gbk("请输入列表地址");
    case CollectionMode::kNone:
      break;
  }
  return {};
}

}  // namespace app
