#include "collect/page_text.h"

#include <algorithm>

#include "common/encoding.h"
#include "common/gbk_text.h"

using namespace common::literals;

namespace collect {

std::string PageText(std::string body) {
  std::replace(body.begin(), body.end(), '\0', ' ');
  return body;
}

std::string_view ScanRegion(std::string_view page_text) {
  static const std::string kSortMarker = "排序"_gbk;
  static const std::string kPageJumpMarker = "到第"_gbk;
  const std::size_t sort = common::FindText(page_text, kSortMarker);
  const std::size_t start = sort == common::kNotFound ? 0 : sort + kSortMarker.size();
  const std::size_t end = common::FindText(page_text, kPageJumpMarker, start);
  if (end == common::kNotFound) return {};
  return page_text.substr(start, end - start);
}

bool IsVerificationPage(std::string_view page_text) {
  static const std::string kAccessDenied = "访问被拒绝"_gbk;
  return common::ContainsText(page_text, "/_____tmd_____/punish") ||
         common::ContainsText(page_text, "nc_1_wrapper") ||
         common::ContainsText(page_text, kAccessDenied);
}

}  // namespace collect
