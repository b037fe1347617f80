#include "convert/unoffered_hosts.h"

#include <algorithm>

namespace convert {

bool UnofferedHosts::Add(std::string_view host) {
  std::lock_guard lock(mutex_);
  if (std::find(hosts_.begin(), hosts_.end(), host) != hosts_.end()) return false;
  hosts_.emplace_back(host);
  return true;
}

std::vector<std::string> UnofferedHosts::Hosts() const {
  std::lock_guard lock(mutex_);
  return hosts_;
}

}  // namespace convert
