#include "convert/service_answers.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/gbk_text.h"
#include "parse/xml_document.h"

namespace convert {
namespace {

constexpr std::string_view kBanLead = "last for";
constexpr std::string_view kBanTail = "more second";

std::size_t SkipSpaces(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

// N of "... last for N more seconds", counted no further than just past
// kMaxKeyRest; nothing when the text says no such thing.
std::optional<long long> BanSeconds(std::string_view text) {
  const std::string folded = common::FoldAsciiCase(text);
  const long long past_cap = kMaxKeyRest.count() + 1;
  for (std::size_t lead = folded.find(kBanLead); lead != std::string::npos;
       lead = folded.find(kBanLead, lead + 1)) {
    std::size_t at = SkipSpaces(folded, lead + kBanLead.size());
    const std::size_t digits = at;
    long long seconds = 0;
    for (; at < folded.size() && folded[at] >= '0' && folded[at] <= '9'; ++at) {
      seconds = std::min(past_cap, seconds * 10 + (folded[at] - '0'));
    }
    if (at == digits) continue;
    if (std::string_view(folded).substr(SkipSpaces(folded, at)).starts_with(kBanTail)) {
      return seconds;
    }
  }
  return std::nullopt;
}

std::string CodeOf(const parse::XmlDocument& answer) {
  return std::string(common::Trim(answer.TextAt("@1/code")));
}

}  // namespace

std::optional<std::chrono::seconds> KeyRestOf(const parse::XmlDocument& answer) {
  if (answer.TextAt("@1/msg").empty() || CodeOf(answer) != "7") return std::nullopt;
  for (const char* part : {"@1/sub_msg", "@1/msg"}) {
    if (const std::optional<long long> seconds = BanSeconds(answer.TextAt(part))) {
      // A ban the answer calls over still refused the call: a second keeps the
      // key from being asked again at once.
      return std::chrono::seconds(std::clamp<long long>(*seconds, 1, kMaxKeyRest.count()));
    }
  }
  return kUnreadKeyRest;
}

bool SaysItemGetNotOffered(const parse::XmlDocument& answer) {
  if (answer.TextAt("@1/msg").empty()) return false;
  const std::string code = CodeOf(answer);
  return code == "22" || (code == "11" && common::StartsWithIgnoreCase(answer.TextAt("@1/sub_code"),
                                                                       "isv.permission"));
}

}  // namespace convert
