/*
 * Gathers, address by address, the pages collect could not read and the addresses that gave
 * nothing, then renders them as one line. Add sorts each address into sign-in, verification,
 * refusal and network kinds. The three count kinds are kept as ready comma-joined strings. The
 * sign-in and no-items kinds keep plain address lists that Line joins only when it builds the
 * line.
 */
#include "cli/collect_report.h"

namespace cli {
namespace {

// Appends "N page(s) from ADDRESS" to a list of such counts.
void AddCount(std::string& counts, int pages, const std::string& address) {
  // A zero count adds nothing, so an address shows only under the kinds it met; counts of 1 for A
  // and 3 for B give "1 page from A, 3 pages from B".
  if (pages <= 0) return;
  counts += (counts.empty() ? "" : ", ") + std::to_string(pages) +
            (pages == 1 ? " page from " : " pages from ") + address;
}

std::string Joined(const std::vector<std::string>& addresses) {
  std::string joined;
  for (const auto& address : addresses) joined += (joined.empty() ? "" : ", ") + address;
  return joined;
}

void AddPart(std::string& line, const std::string& part) {
  line += (line.empty() ? "" : "; ") + part;
}

}  // namespace

void EndReport::Add(const std::string& address, const collect::UnreadPages& unread,
                    bool fruitless) {
  // Only whether a login wall was met matters here; how many is never shown.
  if (unread.login_walls > 0) behind_login_.push_back(address);
  AddCount(challenged_, unread.challenges, address);
  AddCount(denied_, unread.denials, address);
  AddCount(not_fetched_, unread.network_failures, address);
  // An address whose pages were not read is not said to have no items.
  if (fruitless && !unread.Any()) fruitless_.push_back(address);
}

bool EndReport::Empty() const {
  return behind_login_.empty() && challenged_.empty() && denied_.empty() && not_fetched_.empty() &&
         fruitless_.empty();
}

std::string EndReport::Line() const {
  std::string line;
  // The parts come in a fixed order, each only when it holds something, joined by "; ": sign-in,
  // verification, refusals, network, then no items.
  if (!behind_login_.empty()) {
    AddPart(line,
            "sign in first (登录 in the desktop app, or the marketplace's sign-in cookies in "
            "the cookie jar, cookies.txt) for " +
                Joined(behind_login_));
  }
  if (!challenged_.empty()) AddPart(line, "pages still asked for verification: " + challenged_);
  if (!denied_.empty()) AddPart(line, "pages still refused access: " + denied_);
  if (!not_fetched_.empty()) AddPart(line, "pages that failed on the network: " + not_fetched_);
  if (!fruitless_.empty()) AddPart(line, "no items from " + Joined(fruitless_));
  return line;
}

}  // namespace cli
