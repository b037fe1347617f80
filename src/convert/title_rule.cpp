#include "convert/title_rule.h"

#include "common/gbk_text.h"

namespace convert {

std::string ApplyTitleRule(const app::TitleRule& rule, std::string_view title) {
  std::string result(title);
  // ReplaceAll walks the characters once, so no pair can start a match on
  // the second byte of a double-byte character.
  for (const auto& [find, replace] : rule.replacements) {
    result = common::ReplaceAll(result, find, replace);
  }
  // A prefix or a suffix alone is no title: the item still fails for want of one.
  if (result.empty()) return result;
  result = rule.prefix + result + rule.suffix;
  return std::string(common::PrefixWithin(result, app::kTitleLimitBytes));
}

}  // namespace convert
