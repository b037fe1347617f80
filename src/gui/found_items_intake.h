#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "collect/collect_context.h"

namespace app {
class Prompts;
}

namespace gui {

// Where items found in a page, a file or a text go: the item list, as a
// collection adds them (collect::AddFoundItems).
struct FoundItemsTarget {
  // False while a generation run holds the list: nothing is added then.
  std::function<bool()> list_free;
  // The context a collection would have now; nothing when a listing rule did
  // not read (the user has been told why).
  std::function<std::optional<collect::CollectContext>()> collect_context;
};

// "粘贴": the items the clipboard's text names.
void PasteItems(const FoundItemsTarget& target, app::Prompts& prompts);

// "从网页或文本导入": the items a chosen file names: a saved page, a web
// archive, a text or a JSON answer.
void ImportItemsFromFile(const FoundItemsTarget& target, app::Prompts& prompts);

}  // namespace gui
