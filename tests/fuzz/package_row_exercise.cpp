/*
 * Checks the package record reader and the row writer against each other. ReadAll drains
 * PackageRecords with a guard against a reader that makes no progress, and ReadsAnyTextBounded
 * bounds the records and fields of any text by its lines and commas. ExercisePackageRow builds two
 * ItemRecords from the input's 0x1F-separated pieces, the second shifted by one field, and writes
 * their rows after the layout's header. It then compares the reading of that file with
 * ExpectedRecord, which takes each column's text before quoting (ColumnText) and applies what a
 * reader gets back from it (ReadBack).
 */
#include "package_row_exercise.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "check/package_records.h"
#include "common/gbk_text.h"
#include "convert/item_record.h"
#include "convert/package_columns.h"
#include "convert/package_row.h"
#include "net/address.h"

namespace check {
namespace {

using convert::ItemRecord;
using Records = std::vector<std::vector<std::string>>;

// Stops after text.size() + 2 records; since lines never exceed text.size() + 1,
// ReadsAnyTextBounded then rejects a reader that stalled.
Records ReadAll(std::string_view text) {
  PackageRecords records(text);
  Records all;
  for (std::vector<std::string> fields; records.Next(fields);) {
    all.push_back(fields);
    // Every record takes at least one byte: more would mean the reader stalls.
    if (all.size() > text.size() + 1) break;
  }
  return all;
}

bool ReadsAnyTextBounded(std::string_view text) {
  const Records records = ReadAll(text);
  // For "a,b\nc": 2 lines and 1 comma, so at most 2 records and 3 fields in all.
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (records.size() > lines) return false;
  std::size_t fields = 0;
  for (const auto& record : records) fields += record.size();
  const auto commas = static_cast<std::size_t>(std::count(text.begin(), text.end(), ','));
  return fields <= commas + records.size();
}

// The order in which the input's pieces are assigned; RecordOf wraps around it.
constexpr std::array kRecordFields = {
    &ItemRecord::num_id,
    &ItemRecord::title,
    &ItemRecord::cid,
    &ItemRecord::seller_cids,
    &ItemRecord::location_state,
    &ItemRecord::location_city,
    &ItemRecord::price,
    &ItemRecord::num,
    &ItemRecord::features,
    &ItemRecord::item_size,
    &ItemRecord::item_weight,
    &ItemRecord::foodparame,
    &ItemRecord::valid_thru,
    &ItemRecord::freight_payer,
    &ItemRecord::ems_fee,
    &ItemRecord::express_fee,
    &ItemRecord::post_fee,
    &ItemRecord::list_time,
    &ItemRecord::cate_props,
    &ItemRecord::modified,
    &ItemRecord::approve_code,
    &ItemRecord::has_warranty,
    &ItemRecord::sku_props,
    &ItemRecord::sku_property_names,
    &ItemRecord::input_pids,
    &ItemRecord::input_values,
    &ItemRecord::outer_id,
    &ItemRecord::prop_alias,
    &ItemRecord::subtitle,
    &ItemRecord::description,
    &ItemRecord::wireless_desc,
    &ItemRecord::picture,
};

// Piece i goes to entry (i + shift) modulo the entry count: with shift 1 piece 0 lands in title
// and the last entry's piece wraps to num_id; surplus pieces are dropped and missing ones leave
// fields empty.
ItemRecord RecordOf(const std::vector<std::string>& texts, std::size_t shift) {
  ItemRecord record;
  for (std::size_t i = 0; i < kRecordFields.size() && i < texts.size(); ++i) {
    record.*kRecordFields[(i + shift) % kRecordFields.size()] = texts[i];
  }
  return record;
}

// A column's text before the writer quotes it (as package_row.h describes).
std::string ColumnText(const convert::PackageColumn& column, const ItemRecord& record,
                       std::string_view mall_host) {
  switch (column.content) {
    case convert::ColumnContent::kField:
      return record.*column.field;
    case convert::ColumnContent::kConstant:
      return std::string(column.constant);
    case convert::ColumnContent::kPropAliasWithSemicolon:
      return record.*column.field + ";";
    case convert::ColumnContent::kItemAddress:
      // With num_id "42", the text is the host's origin followed by "/item.htm?id=42&".
      return net::EndpointOrigin(mall_host) + "/item.htm?id=" + record.*column.field + "&";
  }
  // Reached only for a content value outside the enumerators.
  return {};
}

// Walks whole characters; true when one byte is left at the end and it is a lead byte, as for "a"
// followed by a lone lead byte.
bool EndsInHalfCharacter(std::string_view text) {
  std::size_t at = 0;
  while (at + 1 < text.size()) at += common::CharacterLength(text, at);
  return at + 1 == text.size() && common::IsLeadByte(static_cast<unsigned char>(text[at]));
}

// Every run of double quotes half as long, an odd one rounded up; by
// characters, so a quote that a lead byte takes along is no quote.
std::string HalvedQuoteRuns(std::string_view text) {
  std::string result;
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = common::CharacterLength(text, at);
    if (length == 1 && text[at] == '"') {
      // Keeps the first, third and so on of a run: three quotes give two, four give two.
      if (run++ % 2 == 0) result += '"';
    } else {
      run = 0;
      result.append(text.substr(at, length));
    }
    at += length;
  }
  return result;
}

// Any of these forces quoting even for a bare column.
bool NeedsQuotes(std::string_view text) {
  return text.find_first_of(",\"\r\n") != std::string_view::npos ||
         common::ContainsText(text, convert::kQuotePlaceholder);
}

bool EndsInBarStar(std::string_view text) {
  if (!text.ends_with("|*")) return false;
  std::size_t at = 0;
  while (at + 2 < text.size()) at += common::CharacterLength(text, at);
  return at + 2 == text.size();
}

// What a reader of the package reads for the column's text.
std::string ReadBack(std::string text, convert::ColumnQuoting quoting) {
  // The order matters: the placeholder turns into a quote last, so its quotes are not halved.
  if (EndsInHalfCharacter(text)) text.back() = '?';
  const bool quoted = quoting != convert::ColumnQuoting::kBare || NeedsQuotes(text);
  // Replaces the one byte "|" with the two-byte full-width bar, keeping the "*".
  if (quoted && EndsInBarStar(text)) text.replace(text.size() - 2, 1, "\xA3\xFC");
  if (quoting == convert::ColumnQuoting::kQuotedEscaped) text = HalvedQuoteRuns(text);
  return common::ReplaceAll(text, convert::kQuotePlaceholder, "\"");
}

std::vector<std::string> ExpectedRecord(app::PackageFormat format, const ItemRecord& record,
                                        std::string_view mall_host) {
  std::vector<std::string> fields;
  for (const auto& column : convert::PackageColumns(format)) {
    fields.push_back(ReadBack(ColumnText(column, record, mall_host), column.quoting));
  }
  return fields;
}

}  // namespace

bool ExercisePackageRow(std::string_view input) {
  // No byte to choose with, so there is nothing to check.
  if (input.empty()) return true;
  const auto choice = static_cast<unsigned char>(input[0]);
  input.remove_prefix(1);
  if (!ReadsAnyTextBounded(input)) return false;

  const app::PackageFormat format = choice % 2 ? app::PackageFormat::k4X : app::PackageFormat::k5X;
  constexpr std::array<std::string_view, 4> kMallHosts = {
      "item.example.com", "https://Shop.Example.com/", "http://x", ""};
  const std::string_view mall_host = kMallHosts[(choice / 2) % kMallHosts.size()];

  // Text without any 0x1F byte is a single piece and fills only the first field.
  const std::vector<std::string> texts = common::SplitText(input, "\x1F");
  const ItemRecord first = RecordOf(texts, 0);
  const ItemRecord second = RecordOf(texts, 1);
  const std::string rows = convert::BuildPackageRow(first, format, mall_host) +
                           convert::BuildPackageRow(second, format, mall_host);
  // The file as WritePackageFile writes it.
  const std::string& header = convert::PackageHeader(format);
  const std::string file = header + common::ReplaceAll(rows, convert::kQuotePlaceholder, "\"");

  // Whatever the reader makes of the header alone is expected first, so the header's own records
  // need not be spelled out here.
  Records expected = ReadAll(header);
  expected.push_back(ExpectedRecord(format, first, mall_host));
  expected.push_back(ExpectedRecord(format, second, mall_host));
  return ReadAll(file) == expected;
}

}  // namespace check
