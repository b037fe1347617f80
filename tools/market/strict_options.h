#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

namespace market {

// What a page request gets instead of its results (challenge_pages.h shows
// each page and address).
enum class Challenge {
  kNone,
  kSlider,          // the slider verification page
  kAccessDenied,    // the access-denied page (访问被拒绝 in its title and heading)
  kDenyAction,      // a page whose window._config_ says "action":"deny"
  kLoginAction,     // a page whose window._config_ says "action":"login", with the login url
  kPunishRedirect,  // 302 to kPunishPath on the same host, whose page holds no marker
  kLoginRedirect,   // 302 to the main host's kLoginPagePath, redirectURL the page's address
};

// What the strict market's rules know of one page request.
struct PageFacts {
  int number = 0;          // a list page's number (1 = the first); 0 for an item page
  bool chunked = false;    // sent in chunks; otherwise whole, with CR LF line ends
  bool item = false;       // an item page (on the main host)
  bool signed_in = false;  // the Cookie line holds the shop's login cookie (shop_pages.h)
};

// A forced challenge's page that stands for every item page.
inline constexpr int kItemPages = 0;

// The next `times` requests for list page `page` (or, with kItemPages, for
// item pages) get `kind`, whatever the rate.
struct ForcedChallenge {
  int page = 1;
  int times = 1;
  Challenge kind = Challenge::kSlider;
};

// The list pages that answer Challenge::kLoginRedirect to a visitor who is not
// signed in.
struct LoginWall {
  bool every_page = false;
  std::vector<int> pages{};

  bool Covers(int page) const;
};

// The strict market's limits on pages (shop, category, search and item pages).
// One count serves all its hosts, as the marketplace sees one client.
struct StrictOptions {
  // The request that makes more than `verify_after` page requests within
  // `verify_window` gets the slider page, and so do the `verify_answers` - 1
  // page requests after it; then counting starts afresh.
  int verify_after = 10;
  std::chrono::milliseconds verify_window{1000};
  int verify_answers = 3;
  // Forced challenges are answered first, then the login wall; neither is counted.
  std::vector<ForcedChallenge> forced{};
  LoginWall login_wall{};
};

// "PAGE" or "PAGE:TIMES" (both at least 1) as a forced challenge of this kind;
// empty when the text is not one.
std::optional<ForcedChallenge> ParseForcedChallenge(std::string_view text, Challenge kind);

// "FORM:PAGE" or "FORM:PAGE:TIMES": FORM a ChallengeName, PAGE a list page
// number (at least 1) or "item" for item pages, TIMES at least 1 (default 1).
// Empty when the text is not one.
std::optional<ForcedChallenge> ParseChallengeOption(std::string_view text);

// "slider", "denied", "deny-action", "login-action", "punish-redirect",
// "login-redirect"; "none" for kNone.
std::string_view ChallengeName(Challenge kind);

// "all" (every list page) or a list page number (at least 1), added to the
// wall; false, leaving it as it was, when the text is neither.
bool AddLoginWallPage(std::string_view text, LoginWall& wall);

}  // namespace market
