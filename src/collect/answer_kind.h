#pragma once

#include <string_view>

#include "net/fetch_result.h"

namespace collect {

// What the marketplace did with a page request.
enum class AnswerKind {
  kPage,            // it sent a page to scan (which may still hold no items)
  kLoginWall,       // it wants the visitor signed in first
  kChallenge,       // a slider or another verification instead of the page
  kDenial,          // it refused access
  kNetworkFailure,  // nothing came back: the fetch failure says why
};

// The parts of a fetch that tell what came back.
struct FetchedAnswer {
  std::string_view requested_address;
  std::string_view final_address;  // after every redirect; empty: as requested
  int status = 0;
  net::FetchFailureKind failure = net::FetchFailureKind::kNone;
  std::string_view page_text;  // the body as PageText gives it
};

// Tells the answer's kind from its final address, status and body. The
// marketplace's login hosts are its own and `login_host` ([ENDPOINTS]); a final
// address on one of them counts only when a redirect led there. Denial words
// count only in a page's title or main heading, and only in a page without any
// item markup: an item or a shop notice may use them.
AnswerKind ClassifyAnswer(const FetchedAnswer& answer, std::string_view login_host);

}  // namespace collect
