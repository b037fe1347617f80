/*
 * Finds the item IDs that several list rows share in two passes over the rows. The first counts
 * each row's ID; the second walks the rows in order, so the first repeated ID met is the one
 * reported. The warning prints this as one stderr line, with the GBK ID turned into UTF-8.
 */
#include "cli/duplicate_ids.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "common/encoding.h"

namespace cli {

RepeatedIds RepeatedItemIds(const std::vector<app::ListFileLine>& lines) {
  // The keys view into the rows' own strings, so `lines` must outlive the map; lines without a row
  // are skipped.
  std::unordered_map<std::string_view, int> times;
  for (const app::ListFileLine& line : lines) {
    if (line.row) ++times[(*line.row)[app::kIdColumn]];
  }
  RepeatedIds repeated;
  for (const app::ListFileLine& line : lines) {
    if (!line.row) continue;
    const std::string& id = (*line.row)[app::kIdColumn];
    auto found = times.find(id);
    if (found == times.end() || found->second < 2) continue;
    if (repeated.count == 0) repeated.first = id;
    ++repeated.count;
    // Later rows with an erased ID find nothing; IDs A,B,A,B,A give count 2 and first A.
    times.erase(found);  // each repeated ID counts once
  }
  return repeated;
}

void WarnOfRepeatedItemIds(const std::filesystem::path& list_file,
                           const std::vector<app::ListFileLine>& lines) {
  const RepeatedIds repeated = RepeatedItemIds(lines);
  if (repeated.count == 0) return;
  std::fprintf(stderr,
               "itempack-cli: generate: warning: %s holds %zu item %s more than once (first: %s)\n",
               list_file.c_str(), repeated.count, repeated.count == 1 ? "ID" : "IDs",
               common::GbkToUtf8(repeated.first).c_str());
}

}  // namespace cli
