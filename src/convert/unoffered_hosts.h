#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace convert {

// The item-service hosts that answered a run that they do not offer
// taobao.item.get to its key, in the order they first said so: the run says
// so once for each. Shared by the run's workers.
class UnofferedHosts {
 public:
  // True the first time the host is added.
  bool Add(std::string_view host);
  std::vector<std::string> Hosts() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> hosts_;
};

}  // namespace convert
