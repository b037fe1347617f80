/*
 * Checks ApplyTitleRule on GBK text. Replacement pairs are applied in order, each to every
 * occurrence. Then the prefix and suffix are added, and the result is cut to sixty bytes without
 * splitting a two-byte character. An empty title, or one whose text is all replaced away, gets
 * neither prefix nor suffix.
 */
#include "convert/title_rule.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"

namespace convert {
namespace {

using common::Utf8ToGbk;

struct TitleCase {
  const char* name;
  // Find and replace pairs, applied in table order.
  std::vector<std::pair<std::string_view, std::string_view>> pairs;  // UTF-8
  std::string_view prefix;                                           // UTF-8
  std::string_view suffix;                                           // UTF-8
  std::string title;                                                 // UTF-8
  std::string expected;                                              // UTF-8
};

// Builds the rule in GBK. Replacements start empty and the loop appends the pairs in table order,
// which matters because each pair works on the result of the one before.
app::TitleRule RuleOf(const TitleCase& c) {
  app::TitleRule rule{
      .replacements = {}, .prefix = Utf8ToGbk(c.prefix), .suffix = Utf8ToGbk(c.suffix)};
  for (const auto& [find, replace] : c.pairs) {
    rule.replacements.push_back({Utf8ToGbk(find), Utf8ToGbk(replace)});
  }
  return rule;
}

// Fifty-nine one-byte characters: a two-byte GBK character after them would end at byte 61, so the
// cut drops it whole, leaving these 59 bytes.
const std::string k59 = std::string(59, 'a');

// clang-format off
const TitleCase kTitleCases[] = {
    {"no change", {}, "", "", "男士真皮钱包", "男士真皮钱包"},
    {"every occurrence", {{"包", "夹"}}, "", "", "包包钱包", "夹夹钱夹"},
    {"pairs in order, each over the last's result", {{"钱包", "卡包"}, {"卡", "证"}}, "", "",
     "钱包 卡套", "证包 证套"},
    {"replace with nothing", {{"正品", ""}}, "", "", "正品钱包", "钱包"},
    // 中文 is D6 D0 CE C4 in GBK; 形 is D0 CE, the bytes across the two.
    {"no match across two characters", {{"形", "X"}}, "", "", "中文", "中文"},
    // 亅 is 81 7C in GBK: its second byte is "|".
    {"no match from a second byte", {{"|a", "X"}}, "", "", "亅a|a", "亅aX"},
    {"prefix and suffix", {}, "【包邮】", "（现货）", "钱包", "【包邮】钱包（现货）"},
    {"pairs before the prefix", {{"包", "夹"}}, "包", "", "钱包", "包钱夹"},
    {"sixty bytes stay", {}, "", "", std::string(60, 'a'), std::string(60, 'a')},
    {"cut to sixty bytes", {}, "", "", std::string(70, 'a'), std::string(60, 'a')},
    {"the cut keeps the character whole", {}, "", "", k59 + "中", k59},
    {"the suffix is cut too", {}, "", "正品", k59, k59},
    {"everything replaced away", {{"钱包", ""}}, "【", "】", "钱包", ""},
    {"no title gets no prefix", {}, "【新】", "特惠", "", ""},
};
// clang-format on

TEST(TitleRule, ReplacesAddsAndCuts) {
  // Title and expectation are both turned into GBK, so the byte cut and the trailing-byte cases
  // are tested on the bytes the rule really sees.
  for (const TitleCase& c : kTitleCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ApplyTitleRule(RuleOf(c), Utf8ToGbk(c.title)), Utf8ToGbk(c.expected));
  }
}

}  // namespace
}  // namespace convert
