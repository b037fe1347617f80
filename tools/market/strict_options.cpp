#include "market/strict_options.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace market {
namespace {

constexpr Challenge kNamedForms[] = {
    Challenge::kSlider,      Challenge::kAccessDenied,   Challenge::kDenyAction,
    Challenge::kLoginAction, Challenge::kPunishRedirect, Challenge::kLoginRedirect,
};

std::optional<int> PositiveNumber(std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < 1) {
    return std::nullopt;
  }
  return number;
}

// "PAGE" or "PAGE:TIMES", PAGE read by `page_of`.
template <typename PageOf>
std::optional<ForcedChallenge> PageAndTimes(std::string_view text, Challenge kind, PageOf page_of) {
  const auto colon = text.find(':');
  const std::optional<int> page = page_of(text.substr(0, colon));
  const auto times = colon == std::string_view::npos ? std::optional<int>(1)
                                                     : PositiveNumber(text.substr(colon + 1));
  if (!page || !times) {
    return std::nullopt;
  }
  return ForcedChallenge{*page, *times, kind};
}

std::optional<Challenge> ChallengeNamed(std::string_view name) {
  const auto found = std::find_if(std::begin(kNamedForms), std::end(kNamedForms),
                                  [name](Challenge kind) { return ChallengeName(kind) == name; });
  if (found == std::end(kNamedForms)) return std::nullopt;
  return *found;
}

}  // namespace

bool LoginWall::Covers(int page) const {
  return every_page || std::find(pages.begin(), pages.end(), page) != pages.end();
}

std::optional<ForcedChallenge> ParseForcedChallenge(std::string_view text, Challenge kind) {
  return PageAndTimes(text, kind, PositiveNumber);
}

std::optional<ForcedChallenge> ParseChallengeOption(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<Challenge> kind = ChallengeNamed(text.substr(0, colon));
  if (!kind) return std::nullopt;
  return PageAndTimes(text.substr(colon + 1), *kind,
                      [](std::string_view page) -> std::optional<int> {
                        if (page == "item") return kItemPages;
                        return PositiveNumber(page);
                      });
}

std::string_view ChallengeName(Challenge kind) {
  switch (kind) {
    case Challenge::kNone:
      return "none";
    case Challenge::kSlider:
      return "slider";
    case Challenge::kAccessDenied:
      return "denied";
    case Challenge::kDenyAction:
      return "deny-action";
    case Challenge::kLoginAction:
      return "login-action";
    case Challenge::kPunishRedirect:
      return "punish-redirect";
    case Challenge::kLoginRedirect:
      return "login-redirect";
  }
  return {};
}

bool AddLoginWallPage(std::string_view text, LoginWall& wall) {
  if (text == "all") {
    wall.every_page = true;
    return true;
  }
  const std::optional<int> page = PositiveNumber(text);
  if (!page) return false;
  wall.pages.push_back(*page);
  return true;
}

}  // namespace market
