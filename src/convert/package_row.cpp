#include "convert/package_row.h"

#include <cstddef>

#include "common/gbk_text.h"
#include "convert/package_columns.h"
#include "net/address.h"

namespace convert {
namespace {

bool NeedsQuotes(std::string_view text) {
  // None of these bytes is ever the second byte of a double-byte character.
  return text.find_first_of(",\"\r\n") != std::string_view::npos ||
         common::ContainsText(text, kQuotePlaceholder);
}

// True when the last byte starts a double-byte character that never got its
// second byte: it would take the byte after it, the closing placeholder's
// first, as its own and so hide the placeholder.
bool EndsInHalfCharacter(std::string_view text) {
  std::size_t at = 0;
  while (at + 1 < text.size()) at += common::CharacterLength(text, at);
  return at + 1 == text.size() && common::IsLeadByte(static_cast<unsigned char>(text[at]));
}

// True when the text ends in "|*" that starts at a character: before the
// closing placeholder it would make "|*|*|", where the file's writer takes the
// placeholder two bytes early and the field would end in "*|".
bool EndsInBarStar(std::string_view text) {
  if (!text.ends_with("|*")) return false;
  std::size_t at = 0;
  while (at + 2 < text.size()) at += common::CharacterLength(text, at);
  return at + 2 == text.size();
}

// The descriptions hold their quotes doubled already. A quote added to them
// later on its own (an image path, say) would end the field's quoting: an odd
// run of quotes gets one more, so every run reads back as half its length.
// Runs are counted by characters, as the quotes are read: a quote that a lead
// byte takes along is no quote to the reader.
std::string WithEvenQuoteRuns(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = common::CharacterLength(text, at);
    const bool quote = length == 1 && text[at] == '"';
    if (!quote && run % 2 == 1) result += '"';
    run = quote ? run + 1 : 0;
    result.append(text.substr(at, length));
    at += length;
  }
  if (run % 2 == 1) result += '"';
  return result;
}

void AppendField(std::string& row, std::string_view text, ColumnQuoting quoting) {
  std::string whole;
  if (EndsInHalfCharacter(text)) {
    whole.assign(text.substr(0, text.size() - 1)).append("?");
    text = whole;
  }
  if (quoting == ColumnQuoting::kBare && !NeedsQuotes(text)) {
    row += text;
    return;
  }
  if (EndsInBarStar(text)) {
    whole = std::string(text.substr(0, text.size() - 2)) + "\xA3\xFC*";  // "｜*"
    text = whole;
  }
  // A double quote is never the second byte of a double-byte character.
  std::string escaped = quoting == ColumnQuoting::kQuotedEscaped
                            ? WithEvenQuoteRuns(text)
                            : common::ReplaceAll(text, "\"", "\"\"");
  escaped = common::ReplaceAll(escaped, kQuotePlaceholder, "|*||*|");
  row.append(kQuotePlaceholder).append(escaped).append(kQuotePlaceholder);
}

// The column's text; `made` holds it when it is not a field as it stands.
std::string_view ValueOf(const PackageColumn& column, const ItemRecord& record,
                         std::string_view mall_host, std::string& made) {
  switch (column.content) {
    case ColumnContent::kField:
      return record.*column.field;
    case ColumnContent::kConstant:
      return column.constant;
    case ColumnContent::kPropAliasWithSemicolon:
      made = record.*column.field + ";";
      return made;
    case ColumnContent::kItemAddress:
      made = net::EndpointOrigin(mall_host) + "/item.htm?id=" + record.*column.field + "&";
      return made;
  }
  return {};
}

}  // namespace

std::string BuildPackageRow(const ItemRecord& record, app::PackageFormat package_format,
                            std::string_view mall_host) {
  std::string row;
  std::string made;
  bool first = true;
  for (const PackageColumn& column : PackageColumns(package_format)) {
    if (!first) row += ',';
    first = false;
    AppendField(row, ValueOf(column, record, mall_host, made), column.quoting);
  }
  row += "\r\n";
  return row;
}

}  // namespace convert
