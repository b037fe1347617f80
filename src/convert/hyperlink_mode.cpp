#include "convert/hyperlink_mode.h"

#include <iterator>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <boost/regex.hpp>

#include "app/operation_log.h"
#include "common/gbk_text.h"
#include "convert/live_options.h"
#include "convert/messages.h"
#include "convert/package_row.h"
#include "convert/package_row_fields.h"

namespace convert {
namespace {

constexpr auto kSyntax = boost::regex::perl | boost::regex::icase;

// Opening anchor tags with their attributes, and closing ones; any tag whose
// name starts with "a" goes too (area, abbr).
const boost::regex& AnchorTagPattern() {
  static const boost::regex pattern("<a(.+?)>|</a>", kSyntax);
  return pattern;
}

// A link target between doubled double quotes, as the descriptions hold them.
const boost::regex& LinkTargetPattern() {
  static const boost::regex pattern(R"re(href=""([\s\S]*?)"")re", kSyntax);
  return pattern;
}

struct Rewrite {
  const boost::regex& pattern;
  std::string replacement;
  // A field without this text cannot match.
  std::string_view needed;
};

Rewrite RewriteFor(const HyperlinkChoice& choice) {
  if (choice.mode == HyperlinkMode::kRemove) return {AnchorTagPattern(), "", "<"};
  // The link goes inside a quoted field: its quotes and placeholders are
  // doubled like those of the field.
  std::string link = common::ReplaceAll(choice.replacement_link, "\"", "\"\"");
  link = common::ReplaceAll(link, kQuotePlaceholder, "|*||*|");
  return {LinkTargetPattern(), "href=\"\"" + link + "\"\"", "=\"\""};
}

// The row rewritten field by field; throws when the engine gives up.
void AppendRewrittenRow(std::string_view rows, std::size_t begin, std::size_t end,
                        const std::vector<FieldSpan>& fields, const Rewrite& rewrite,
                        std::string& out) {
  std::size_t copied = begin;
  for (const FieldSpan& field : fields) {
    out.append(rows.substr(copied, field.begin - copied));
    const std::string_view text = rows.substr(field.begin, field.end - field.begin);
    if (text.find(rewrite.needed) == std::string_view::npos) {
      out.append(text);
    } else {
      boost::regex_replace(std::back_inserter(out), text.begin(), text.end(), rewrite.pattern,
                           rewrite.replacement, boost::regex_constants::format_literal);
    }
    copied = field.end;
  }
  out.append(rows.substr(copied, end - copied));
}

std::string RewriteRows(std::string_view rows, const Rewrite& rewrite) {
  std::string out;
  out.reserve(rows.size());
  std::vector<FieldSpan> fields;
  for (std::size_t begin = 0; begin < rows.size();) {
    const std::size_t end = ReadPackageRow(rows, begin, fields);
    const std::size_t kept = out.size();
    try {
      AppendRewrittenRow(rows, begin, end, fields, rewrite, out);
    } catch (const std::runtime_error&) {
      out.resize(kept);
      out.append(rows.substr(begin, end - begin));
    }
    begin = end;
  }
  return out;
}

}  // namespace

void ApplyHyperlinkMode(std::string& rows, const HyperlinkChoice& choice, app::OperationLog& log) {
  if (choice.mode == HyperlinkMode::kKeep) return;
  if (!common::ContainsText(rows, "href")) return;
  log.AppendLogLine(messages::HyperlinksStarted());
  rows = RewriteRows(rows, RewriteFor(choice));
  log.AppendLogLine(messages::HyperlinksDone());
}

}  // namespace convert
