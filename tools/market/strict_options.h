#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

namespace market {

// What a page request gets instead of its results.
enum class Challenge {
  kNone,
  kSlider,        // the slider verification page (challenge_pages.h)
  kAccessDenied,  // the access-denied page
};

// The next `times` requests for list page `page` get `kind`, whatever the rate.
struct ForcedChallenge {
  int page = 1;
  int times = 1;
  Challenge kind = Challenge::kSlider;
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
  // Forced challenges are answered first and are not counted.
  std::vector<ForcedChallenge> forced{};
};

// "PAGE" or "PAGE:TIMES" (both at least 1) as a forced challenge of this kind;
// empty when the text is not one.
std::optional<ForcedChallenge> ParseForcedChallenge(std::string_view text, Challenge kind);

}  // namespace market
