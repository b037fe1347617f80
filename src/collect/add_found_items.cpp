#include <string>
#include <vector>

#include "app/list/item_list.h"
#include "app/operation_log.h"
#include "collect/collect_context.h"
#include "collect/collect_rules.h"
#include "collect/found_items.h"
#include "collect/messages.h"
#include "collect/page_address.h"
#include "collect/scan_job.h"
#include "common/ui_thread.h"

namespace collect {
namespace {

// Rows as a scan writes them: on the item host, https unless the host value
// names its scheme.
app::ItemListRow RowOf(const FoundItem& item, const MarketHosts& hosts) {
  ScanTarget https;
  https.scheme = "https";
  const std::string& host = item.mall ? hosts.mall_host : hosts.item_host;
  return {item.title, item.price, ItemAddress(https, host, item.id), item.id};
}

struct Admitted {
  int rows = 0;
  int duplicates = 0;
  int out_of_range = 0;
};

}  // namespace

int AddFoundItems(const CollectContext& context, const std::vector<FoundItem>& items) {
  context.log.AppendLogLine(messages::ItemsFound(std::to_string(items.size())));
  Admitted admitted;
  int list_rows = 0;
  // The look-up and the appends in one window step, so that no other row
  // lands between what the rules saw and what they let in.
  context.ui_thread.Invoke([&] {
    std::vector<std::string> listed;
    if (RowFilter::NeedsListedIds(context.rules)) {
      for (int row = 0; row < context.item_list.RowCount(); ++row) {
        listed.push_back(context.item_list.CellText(row, app::kIdColumn));
      }
    }
    RowFilter filter(context.rules, listed);
    for (const FoundItem& item : items) {
      const app::ItemListRow row = RowOf(item, context.hosts);
      switch (filter.Admit(row)) {
        case Admission::kAdded:
          context.item_list.AppendRow(row);
          context.job.NoteListed(item.id);
          ++admitted.rows;
          break;
        case Admission::kDuplicate:
          ++admitted.duplicates;
          break;
        case Admission::kOutOfRange:
          ++admitted.out_of_range;
          break;
      }
    }
    list_rows = context.item_list.RowCount();
  });
  for (int k = 0; k < admitted.duplicates + admitted.out_of_range; ++k) context.job.CountSkipped();
  // As a scan ends: the list's rows, then what the rules left out.
  context.log.AppendLogLine(messages::ScanDone(list_rows));
  if (admitted.duplicates > 0) {
    context.log.AppendLogLine(messages::DuplicatesSkipped(admitted.duplicates));
  }
  if (admitted.out_of_range > 0) {
    context.log.AppendLogLine(messages::OutOfRangeSkipped(admitted.out_of_range));
  }
  return admitted.rows;
}

}  // namespace collect
