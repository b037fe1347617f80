#pragma once

#include <string>
#include <vector>

#include "collect/scan_job.h"

namespace cli {

// What collect says at its end about the addresses that did not give all they
// have: pages the marketplace kept behind its sign-in, challenged, refused or
// did not send, and addresses that found nothing.
class EndReport {
 public:
  // One address's pages not read and whether it found no items at all.
  void Add(const std::string& address, const collect::UnreadPages& unread, bool fruitless);

  bool Empty() const;
  // One line, each kind once: "sign in first (…): A; pages still asked for
  // verification: 1 page from B; …; no items from C".
  std::string Line() const;

 private:
  std::vector<std::string> behind_login_;  // addresses
  std::string challenged_;                 // "N pages from ADDRESS, …"
  std::string denied_;
  std::string not_fetched_;
  std::vector<std::string> fruitless_;
};

}  // namespace cli
