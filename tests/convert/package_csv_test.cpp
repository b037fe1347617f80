/*
 * Writes package CSV files from the sample catalog's items and reads them back with Python's csv
 * module, comparing each field with the record it came from. Convert runs the item-reading steps
 * on an item's XML answer, and BuildPackageRow and WritePackageFile produce the file.
 * ReadWithPython runs a helper script whose lines carry a field count and hex-encoded fields.
 * ExpectedField says what each column should read back as, by the column's kind.
 */
#include <cstdio>
#include <memory>
#include <sstream>
#include <vector>

#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/item_fields.h"
#include "convert/item_record.h"
#include "convert/package_columns.h"
#include "convert/package_file.h"
#include "convert/package_row.h"
#include "convert/sales_attributes.h"
#include "convert/text_cleanup.h"
#include "convert_fixture.h"
#include "market/item_answer.h"
#include "market/item_catalog.h"
#include "temp_folder.h"

using namespace common::literals;

namespace convert {
namespace {

using app::OptionCheckBox;
using app::OptionRadioButton;
using Records = std::vector<std::vector<std::string>>;

constexpr std::string_view kMallHost = "detail.tmall.com";

// Turns each pair of hex digits into one byte, so "e698a5" gives three bytes; a lone trailing
// digit is dropped.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
  }
  return bytes;
}

// The package as Python's csv module reads it.
Records ReadWithPython(const std::filesystem::path& package) {
  // The interpreter, script and package paths are each wrapped in single quotes for the shell.
  const std::string command = std::string("'") + ITEMPACK_PYTHON3 + "' '" + ITEMPACK_READ_PACKAGE +
                              "' '" + package.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  EXPECT_TRUE(pipe) << command;
  std::string output;
  if (pipe) {
    char buffer[65536];
    while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe.get())) {
      output.append(buffer, got);
    }
    EXPECT_EQ(pclose(pipe.release()), 0) << command;
  }
  Records records;
  std::istringstream lines(output);
  // Each line reads the count, then the fields, as "2 6162 63" for {"ab", "c"}. The count is
  // checked against the fields decoded, which catches lost or split fields.
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> words = common::SplitText(line, " ");
    std::vector<std::string> record;
    for (std::size_t k = 1; k < words.size(); ++k) record.push_back(FromHex(words[k]));
    EXPECT_EQ(std::to_string(record.size()), words[0]);
    records.push_back(std::move(record));
  }
  return records;
}

// What a reader should find in the column: the text itself, with the doubled
// quotes of a description as one.
std::string ExpectedField(const PackageColumn& column, const ItemRecord& record) {
  switch (column.content) {
    case ColumnContent::kConstant:
      return std::string(column.constant);
    case ColumnContent::kPropAliasWithSemicolon:
      return record.prop_alias + ";";
    case ColumnContent::kItemAddress:
      return "http://" + std::string(kMallHost) + "/item.htm?id=" + record.num_id + "&";
    case ColumnContent::kField:
      break;
  }
  const std::string& text = record.*column.field;
  // A quoted-escaped field holds doubled quotes, which a CSV reader turns back into single ones.
  return column.quoting == ColumnQuoting::kQuotedEscaped ? common::ReplaceAll(text, "\"\"", "\"")
                                                         : text;
}

class PackageCsvTest : public ConvertTest, public testing::WithParamInterface<int> {
 protected:
  // An item as the conversion reads it; its picture list stands in for the
  // images, which are not fetched here.
  ItemRecord Convert(const market::CatalogItem& item) {
    parse::XmlDocument document;
    document.Load(market::ItemAnswer(item, "http://127.0.0.1:8080"));
    // The title is cleaned after the fields are read, and then the sales attributes, selling point
    // and descriptions are filled into the same record.
    ItemRecord record = ReadItemFields(document, item.num_iid, Options());
    record.title = CleanTitle(record.title);
    ReadSalesAttributes(document, Options(), record);
    record.subtitle = ReadSellingPoint(document);
    ReadDescriptions(document, record);
    // Each item gets a fixed picture listing, d plus the item ID, in place of downloaded image
    // names.
    record.picture = "d" + item.num_iid + ":1:0:|;";
    return record;
  }

  app::TempFolder folder_;
};

// Every sample item, in both layouts, read back by an independent reader:
// the header lines, then one record per item with every column in place.
TEST_P(PackageCsvTest, EveryCatalogItemReadsBackFieldForField) {
  const auto format = static_cast<app::PackageFormat>(GetParam());
  CheckRadio(format == app::PackageFormat::k4X ? OptionRadioButton::kFormat4
                                               : OptionRadioButton::kFormat5);
  // Turns on collecting custom sale properties before any item is read.
  SetBox(OptionCheckBox::kCollectCustomSaleProps, true);
  std::vector<ItemRecord> items;
  std::string rows;
  for (const market::CatalogItem& item : market::ItemCatalog()) {
    items.push_back(Convert(item));
    rows += BuildPackageRow(items.back(), format, kMallHost);
  }
  const std::filesystem::path package = folder_.Path() / "package.csv";
  ASSERT_EQ(WritePackageFile(rows, format, common::TextFromPath(package), log_), std::nullopt);

  const Records records = ReadWithPython(package);
  // The 4.X layout has one header line and 5.X has three. The last header line holds the column
  // names, so its width must match the columns.
  const std::size_t header_lines = format == app::PackageFormat::k4X ? 1 : 3;
  ASSERT_EQ(records.size(), header_lines + items.size());
  const auto columns = PackageColumns(format);
  EXPECT_EQ(records[header_lines - 1].size(), columns.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    const ItemRecord& item = items[k];
    const std::vector<std::string>& read = records[header_lines + k];
    SCOPED_TRACE(item.num_id);
    ASSERT_EQ(read.size(), columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
      SCOPED_TRACE(columns[c].name);
      EXPECT_EQ(read[c], ExpectedField(columns[c], item));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PackageCsvTest, testing::Values(4, 5),
                         [](const testing::TestParamInfo<int>& row) {
                           // Names the instances Format4 and Format5.
                           return "Format" + std::to_string(row.param);
                         });

// The troubles the catalog holds, as a reader sees them in the 5.X layout.
TEST_F(PackageCsvTest, QuotesAndLineBreaksReadBackAsTheAnswerHadThem) {
  CheckRadio(OptionRadioButton::kFormat5);
  std::string rows;
  // Three catalog items carry quotes and line breaks; with the three header lines they make six
  // records.
  for (const char* id : {"522374163451", "522380265102", "522391172233"}) {
    rows +=
        BuildPackageRow(Convert(*market::FindCatalogItem(id)), app::PackageFormat::k5X, kMallHost);
  }
  const std::filesystem::path package = folder_.Path() / "package.csv";
  ASSERT_EQ(WritePackageFile(rows, app::PackageFormat::k5X, common::TextFromPath(package), log_),
            std::nullopt);
  const Records records = ReadWithPython(package);
  ASSERT_EQ(records.size(), 6u);
  constexpr std::size_t kTitle = 0;
  // In the 5.X layout the title is column 0, the description 20 and the item ID 36.
  constexpr std::size_t kDescription = 20;
  constexpr std::size_t kNumId = 36;
  EXPECT_EQ(records[3][kNumId], "522374163451");
  // "&quot;" became two quotes in the field, which read as one.
  EXPECT_TRUE(common::ContainsText(records[3][kDescription],
                                   "<img align=\"absmiddle\" src=\"http://127.0.0.1:8080/img/"))
      << records[3][kDescription];
  // The title's LF and CRLF line breaks come back unchanged.
  EXPECT_EQ(records[4][kTitle], "春季新款\n韩版修身显瘦连衣裙\r\n中长款 气质女装"_gbk);
  // A CDATA section's own quotes, the lone one of 15.6" among them.
  EXPECT_TRUE(common::ContainsText(records[4][kDescription], "<p><img src=\"http://127.0.0.1"));
  EXPECT_TRUE(common::ContainsText(records[5][kDescription], "适用尺寸：15.6\" 及以下笔记本"_gbk));
}

}  // namespace
}  // namespace convert
