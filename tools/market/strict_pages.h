#pragma once

#include <functional>
#include <memory>

#include "market/server.h"
#include "market/strict_options.h"

namespace market {

class VerificationGate;

// What the strict market needs to know of a page request.
struct PageFacts {
  int number = 0;        // a list page's number; 0 for an item page (never forced)
  bool chunked = false;  // sent in chunks; otherwise whole, with CR LF line ends
};
using PageFactsOf = std::function<PageFacts(const Request&)>;

// Tracking cookies every page over https sets.
inline constexpr const char* kTrackingCookies[] = {"cna=c2FtcGxlLW1hcmtldA; Path=/",
                                                   "thw=cn; Path=/"};

// The page rules of one strict market, shared by all its hosts (one
// VerificationGate counts their pages together).
class StrictPages {
 public:
  explicit StrictPages(StrictOptions options);

  // Over plain http: `redirect_status` (301 or 302) to the same address on
  // https, at the Host the client named. Over https: `answer`.
  static Server::Handler HttpsOnly(const Server& server, Server::Handler answer,
                                   int redirect_status);

  // A page route: HttpsOnly, and over https the gate's challenge page or the
  // page framed as `facts` says, each with the tracking cookies.
  Server::Handler Page(const Server& server, Server::Handler page, PageFactsOf facts,
                       int redirect_status) const;

 private:
  std::shared_ptr<VerificationGate> gate_;
};

}  // namespace market
