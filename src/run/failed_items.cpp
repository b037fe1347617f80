#include "run/failed_items.h"

#include <algorithm>
#include <string_view>

#include "common/gbk_text.h"
#include "convert/messages.h"
#include "run/messages.h"

namespace run {
namespace {

constexpr convert::ItemFailureKind kReasonOrder[] = {
    convert::ItemFailureKind::kServiceRefused,   convert::ItemFailureKind::kCallLimited,
    convert::ItemFailureKind::kBadItemId,        convert::ItemFailureKind::kItemGone,
    convert::ItemFailureKind::kNetwork,          convert::ItemFailureKind::kNoTitle,
    convert::ItemFailureKind::kPriceNotPositive, convert::ItemFailureKind::kImageNotWritten,
    convert::ItemFailureKind::kStopped};

// RFC 4180: quoted when it holds a separator, a quote or a line end, quotes
// doubled. Byte by byte is safe on GBK: a second byte is never below 0x40.
std::string Field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

// Titles and texts come from the marketplace: one that starts like a formula
// gets an apostrophe, so that a spreadsheet shows it instead of computing it.
std::string TextField(std::string_view text) {
  if (!text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos) {
    return Field("'" + std::string(text));
  }
  return Field(text);
}

// A spreadsheet reads a long digit string as a number and shows a 12-digit
// item ID as 1.23457E+11, losing its last digits. ="ID", a formula whose value
// is the text itself, is the usual way to have Excel and WPS keep it as
// written; an ID that is not all digits is read as text anyway.
std::string IdField(std::string_view id) {
  return common::IsDecimalDigits(id) ? Field("=\"" + std::string(id) + "\"") : TextField(id);
}

}  // namespace

std::vector<ReasonCount> CountByReason(const std::vector<FailedItem>& items) {
  std::vector<ReasonCount> counts;
  for (const convert::ItemFailureKind kind : kReasonOrder) {
    const auto count = std::count_if(items.begin(), items.end(), [kind](const FailedItem& item) {
      return item.failure.kind == kind;
    });
    if (count != 0) counts.push_back({kind, static_cast<int>(count)});
  }
  return counts;
}

std::string FailureListCsv(const std::vector<FailedItem>& items) {
  std::string csv;
  for (const std::string& column : messages::FailureListColumns()) {
    if (!csv.empty()) csv += ',';
    csv += Field(column);
  }
  csv += "\r\n";
  for (const FailedItem& item : items) {
    csv += std::to_string(item.row) + ',' + IdField(item.item_id) + ',' + TextField(item.title) +
           ',' + Field(convert::messages::ReasonName(item.failure.kind)) + ',' +
           TextField(item.failure.text) + "\r\n";
  }
  return csv;
}

}  // namespace run
