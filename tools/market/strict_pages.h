#pragma once

#include <functional>
#include <memory>

#include "market/server.h"
#include "market/strict_options.h"

namespace market {

class VerificationGate;

// What the strict market needs to know of a page request (strict_options.h).
using PageFactsOf = std::function<PageFacts(const Request&)>;

// Tracking cookies every page over https sets.
inline constexpr const char* kTrackingCookies[] = {"cna=c2FtcGxlLW1hcmtldA; Path=/",
                                                   "thw=cn; Path=/"};

// The page rules of one strict market, shared by all its hosts (one
// VerificationGate counts their pages together).
class StrictPages {
 public:
  // `login_host` (the main host) serves the login page the login challenges
  // lead to; it must outlive this.
  StrictPages(StrictOptions options, const Server& login_host);

  // Over plain http: `redirect_status` (301 or 302) to the same address on
  // https, at the Host the client named. Over https: `answer`.
  static Server::Handler HttpsOnly(const Server& server, Server::Handler answer,
                                   int redirect_status);

  // A page route (it keeps what it needs of this): HttpsOnly, and over https the gate's challenge
  // (a page, or a redirect without body) or the page framed as `facts` says, each with the tracking
  // cookies.
  Server::Handler Page(const Server& server, Server::Handler page, PageFactsOf facts,
                       int redirect_status) const;

  // What every host of the strict market serves besides its pages: the page
  // at kPunishPath (challenge_pages.h), over https only.
  static void AddHostRoutes(Server& server);
  // The login host's kLoginPagePath, over https only; it sets no cookie.
  static void AddLoginRoutes(Server& server);

 private:
  std::shared_ptr<VerificationGate> gate_;
  const Server* login_host_;
};

}  // namespace market
