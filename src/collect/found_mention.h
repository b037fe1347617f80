#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace collect {

// One place where a page names an item; titles and prices UTF-8 here.
struct FoundMention {
  std::size_t at = 0;  // where the mention starts, for the page order
  std::string id = {};
  std::string title = {};
  std::string price = {};
  std::optional<bool> mall = {};  // nothing when the mention shows no host
};

}  // namespace collect
