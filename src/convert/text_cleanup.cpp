#include "convert/text_cleanup.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "common/encoding.h"
#include "common/gbk_text.h"

using namespace common::literals;

namespace convert {
namespace {

struct Replacement {
  std::string find;
  std::string replace_with;
};

using ReplacementTable = std::vector<Replacement>;

// Pairs in GBK: every text beyond ASCII is a _gbk literal.
ReplacementTable TableOf(
    std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  ReplacementTable table;
  for (const auto& [find, replace_with] : pairs) {
    table.push_back({std::string(find), std::string(replace_with)});
  }
  return table;
}

// Every pair replaces all its occurrences, in order, each on the result of the
// one before.
std::string ApplyReplacements(std::string_view text, const ReplacementTable& table) {
  std::string result(text);
  for (const Replacement& pair : table) {
    result = common::ReplaceAll(result, pair.find, pair.replace_with);
  }
  return result;
}

const ReplacementTable& TitleTable() {
  static const ReplacementTable table = TableOf({{"&amp;", " "},
                                                 {"amp;", ""},
                                                 {"&apos;", "'"},
                                                 {"*", " "},
                                                 {"|", " "},
                                                 {"<", " "},
                                                 {">", " "},
                                                 {"?", " "}});
  return table;
}

const ReplacementTable& SellingPointTable() {
  static const ReplacementTable table = TableOf({{"&amp;lt;", "<"},
                                                 {"&amp;gt;", ">"},
                                                 {"&amp;ldquo;", "“"_gbk},
                                                 {"&amp;rdquo;", "”"_gbk},
                                                 {"&amp;mdash;", "—"_gbk},
                                                 {"&amp;middot;", "·"_gbk}});
  return table;
}

// Both descriptions start alike. They begin by doubling a double quote that
// arrives as itself (a CDATA section carries them so): left alone, one lone
// quote would end the field's quoting in the package and shift the rest of
// the row. Answers that encode their quotes as "&quot;" hold none, so their
// texts are unchanged.
ReplacementTable DescriptionTableWith(
    std::initializer_list<std::pair<std::string_view, std::string_view>> own_pairs) {
  ReplacementTable table = TableOf({{"\"", "\"\""},
                                    {"&quot;", "\"\""},
                                    {",", "，"_gbk},
                                    {"&lt;", "<"},
                                    {"&gt;", ">"},
                                    {"&amp;nbsp;", " "},
                                    {"&amp;ldquo;", "“"_gbk},
                                    {"&amp;rdquo;", "”"_gbk},
                                    {"&amp;hellip;", "…"_gbk},
                                    {"&amp;mdash;", "—"_gbk}});
  for (Replacement& pair : TableOf(own_pairs)) table.push_back(std::move(pair));
  return table;
}

const ReplacementTable& DescriptionTable() {
  static const ReplacementTable table = DescriptionTableWith({{"\n", ""},
                                                              {"&amp;plusmn;", "±"_gbk},
                                                              {"&amp;Phi;", "Φ"_gbk},
                                                              {"&amp;times;", "×"_gbk},
                                                              {"&amp;deg;", "°"_gbk},
                                                              {"_.webp", ""}});
  return table;
}

const ReplacementTable& WirelessDescriptionTable() {
  static const ReplacementTable table =
      DescriptionTableWith({{"&amp;amp;mdash;", "—"_gbk}, {"\r\n", ""}});
  return table;
}

}  // namespace

std::string CleanTitle(std::string_view title) { return ApplyReplacements(title, TitleTable()); }

std::string CleanSellingPoint(std::string_view sell_point) {
  return ApplyReplacements(sell_point, SellingPointTable());
}

std::string CleanDescription(std::string_view description) {
  return ApplyReplacements(description, DescriptionTable());
}

std::string CleanWirelessDescription(std::string_view wireless_desc) {
  return ApplyReplacements(wireless_desc, WirelessDescriptionTable());
}

}  // namespace convert
