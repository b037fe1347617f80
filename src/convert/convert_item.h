#pragma once

#include <string>
#include <vector>

#include "app/settings/credential_list.h"
#include "app/settings/settings.h"
#include "convert/image_file.h"
#include "convert/item_failure.h"
#include "convert/live_options.h"
#include "net/item_api_client.h"

namespace common {
class UiThread;
}

namespace app {
class ItemList;
class LogControl;
}  // namespace app

namespace convert {

class KeyRests;
class PackageRows;
class RunGate;
class UnofferedHosts;
struct WorkerContext;

// What every worker of a run shares. Everything referred to outlives the run.
struct ConvertEnvironment {
  common::UiThread& ui_thread;
  app::ItemList& item_list;
  app::LogControl& log_control;  // the operation log's control
  // What shapes the rows, taken once when the run started, so that every row
  // of a run follows the same options whatever is saved meanwhile.
  app::Settings settings;
  RowOptions options;
  const app::CredentialList& credentials;
  net::ItemServiceHosts hosts;
  std::string mall_host;
  PackageRows& rows;
  RunGate& gate;
  // The run's own, as many rests as credential pairs, and the hosts that do
  // not offer the call.
  KeyRests& key_rests;
  UnofferedHosts& unoffered_hosts;
  int total_items = 0;
  std::string image_folder;  // GBK, without a final separator
  // The list row (0-based) of each of the run's rows, by row number - 1, when
  // the list holds them elsewhere (a run that goes on after a cut, its list
  // refilled with the rows left); empty: row n is list row n - 1.
  std::vector<int> list_rows = {};
};

// How many times over the pairs an item may be banned before it gives up: a
// ban that lifts lets the item through on the next round, so a third round of
// bans means the keys stay banned, and the item should not hold its worker on.
inline constexpr int kBanRoundsPerItem = 3;

enum class ItemOutcome {
  kSucceeded,  // its package row was appended
  kFailed,     // tried to the end without a row: no title, or an image file not written
  kAbandoned,  // a stop ended it first
};

struct ItemResult {
  ItemOutcome outcome = ItemOutcome::kFailed;
  // Why, unless it succeeded: kStopped when abandoned; when failed, an image
  // not written, else what the last item answer or request says, else kNoTitle.
  ItemFailure failure{};
  // When it succeeded: the row appended, and the image files it wrote, which
  // its row names (a run keeps both to go on after it was cut off).
  std::string row;
  std::vector<ImageFile> images;
};

// Converts the item of the run's row `row_number` (from 1): asks the item service
// with the worker's next credential pair, retrying with the following pairs
// while the answer is an error answer (at most once per pair), reads and
// cleans the item, downloads its description, main and sales-attribute images,
// and, when it has a title, appends its package row and selects its list row.
// A ban of the item service (a call limit) rests its key, logged the first
// time in the run, and the item asks on with the next key that does not rest,
// waiting for the first to wake when all do; those asks are no retries, but an
// item banned kBanRoundsPerItem times per pair gives up. The first answer from
// a host that does not offer the call is logged once in the run.
// Logs each step. The gate is passed before each request and image; a stop
// abandons the item: nothing more of it is logged, appended or selected. An
// image file that could not be written fails the item: its row would name a
// picture that is not there.
ItemResult ConvertItem(WorkerContext& context, int row_number,
                       const ConvertEnvironment& environment);

}  // namespace convert
