#include "check/package_check.h"

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <system_error>
#include <utility>

#include "app/settings/import_folder.h"
#include "app/settings/output_path.h"
#include "check/file_reading.h"
#include "check/local_files.h"
#include "check/messages.h"
#include "check/package_records.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/item_record.h"
#include "convert/local_image_reference.h"
#include "convert/package_columns.h"
#include "convert/utf16_text.h"

namespace check {
namespace {

using convert::ItemRecord;
using Field = std::string ItemRecord::*;

// The layouts of the GBK files; a UTF-16LE one is 5.X（Unicode）.
constexpr std::array<app::PackageFormat, 2> kLayouts = {app::PackageFormat::k4X,
                                                        app::PackageFormat::k5X};
constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";

std::string_view LayoutName(app::PackageFormat layout) {
  if (layout == app::PackageFormat::k5XUnicode) return "5.X (Unicode)";
  return layout == app::PackageFormat::k4X ? "4.X" : "5.X";
}

// The name of an image format the listing tool does not read.
std::string_view FormatName(PictureContent content) {
  return content == PictureContent::kWebp ? "WebP" : "AVIF";
}

// Lines of the layout's header; without a layout, none known.
std::size_t HeaderLines(app::PackageFormat layout) {
  if (layout == app::PackageFormat::kNotSet) return 0;
  return layout == app::PackageFormat::k4X ? 1 : 3;
}

// How the text starts: with a layout's header as a run writes it, with one in
// a form the listing tool does not take (the common ways a package gets
// saved again), or with neither.
struct HeaderReading {
  app::PackageFormat layout = app::PackageFormat::kNotSet;
  std::size_t size = 0;    // the header's bytes, which the rows follow
  std::string wrong_form;  // what is wrong with the header's form; empty when it is right
};

// The text of a UTF-16LE file (`unicode`) can only be the 5.X（Unicode） one.
HeaderReading ReadHeader(std::string_view text, bool unicode) {
  if (unicode) {
    const std::string& header = convert::PackageHeader(app::PackageFormat::k5XUnicode);
    const std::string line_feeds = common::ReplaceAll(header, "\r\n", "\n");
    if (text.starts_with(header)) return {app::PackageFormat::k5XUnicode, header.size(), {}};
    if (text.starts_with(line_feeds)) {
      return {app::PackageFormat::k5XUnicode, line_feeds.size(), messages::LineFeedHeader()};
    }
    return {};
  }
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  for (const app::PackageFormat layout : kLayouts) {
    const std::string& header = convert::PackageHeader(layout);
    const std::string utf8 = common::GbkToUtf8(header);
    const std::pair<std::string, std::string> forms[] = {
        {header, {}},
        {std::string(kByteOrderMark) + header, messages::Utf8ByteOrderMark()},
        {utf8, messages::Utf8Header()},
        {std::string(kByteOrderMark) + utf8, messages::Utf8Header()},
        {common::ReplaceAll(header, "\r\n", "\n"), messages::LineFeedHeader()},
    };
    for (const auto& [form, wrong] : forms) {
      if (text.starts_with(form)) return {layout, form.size(), wrong};
    }
  }
  return {};
}

// Where the first byte that is not GBK text stands, or kNotFound: a lead byte
// needs a second byte of 0x40..0xFE but 0x7F. 0x80 alone is the euro sign of
// code page 936, which the listing tool reads.
std::size_t FirstNotGbk(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte <= 0x80) {
      ++at;
      continue;
    }
    if (!common::IsLeadByte(byte) || at + 1 == text.size()) return at;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < 0x40 || second == 0x7F || second == 0xFF) return at;
    at += 2;
  }
  return common::kNotFound;
}

// The bytes from `at` that make the text not GBK, in hexadecimal: the lone
// byte, or the lead byte and the byte that cannot follow it.
std::string HexBytes(std::string_view text, std::size_t at) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  const bool lead = common::IsLeadByte(static_cast<unsigned char>(text[at]));
  std::string hex;
  for (std::size_t k = at; k < std::min(text.size(), at + (lead ? 2 : 1)); ++k) {
    const auto byte = static_cast<unsigned char>(text[k]);
    if (!hex.empty()) hex += ' ';
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

// Digits, and after a "." more digits, not all of them zeros.
bool IsPositiveNumber(std::string_view text) {
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view("0") : text.substr(dot + 1);
  return common::IsDecimalDigits(whole) && common::IsDecimalDigits(fraction) &&
         text.find_first_of("123456789") != std::string_view::npos;
}

// The price of each SKU of a "price:quantity:outer_id:properties;" list. The
// properties hold ";" themselves ("pid:vid;pid:vid"), so an SKU is known by
// its piece holding three colons or more, where a property pair holds one.
std::vector<std::string_view> SkuPrices(std::string_view sku_props) {
  std::vector<std::string_view> prices;
  for (std::size_t start = 0; start < sku_props.size();) {
    std::size_t end = sku_props.find(';', start);
    if (end == std::string_view::npos) end = sku_props.size();
    const std::string_view piece = sku_props.substr(start, end - start);
    if (std::count(piece.begin(), piece.end(), ':') >= 3) {
      prices.push_back(piece.substr(0, piece.find(':')));
    }
    start = end + 1;
  }
  return prices;
}

// Where the layout keeps the fields the rows are checked by.
struct CheckedColumns {
  std::vector<std::string> names;  // each column's name in the header (GBK)
  std::size_t title = 0;
  std::size_t price = 0;
  std::size_t picture = 0;
  std::size_t skus = 0;
  std::vector<std::size_t> descriptions;  // the description, and the mobile one in 5.X
  std::vector<std::size_t> item_ids;      // 4.X writes the ID twice
};

CheckedColumns ColumnsOf(app::PackageFormat layout) {
  const std::span<const convert::PackageColumn> columns = convert::FileColumns(layout);
  CheckedColumns checked;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const convert::PackageColumn& column = columns[k];
    // The 5.X layout's Chinese names are its third header line.
    checked.names.push_back(
        common::Utf8ToGbk(layout == app::PackageFormat::k4X ? column.name : column.label));
    if (column.content != convert::ColumnContent::kField) continue;
    const Field field = column.field;
    if (field == &ItemRecord::title) checked.title = k;
    if (field == &ItemRecord::price) checked.price = k;
    if (field == &ItemRecord::picture) checked.picture = k;
    if (field == &ItemRecord::sku_props) checked.skus = k;
    if (field == &ItemRecord::description || field == &ItemRecord::wireless_desc) {
      checked.descriptions.push_back(k);
    }
    if (field == &ItemRecord::num_id) checked.item_ids.push_back(k);
  }
  return checked;
}

// Of a title or an item ID, each problem keeps this much: far more than either
// holds in a package that imports, and a broken file's runaway first field is
// then not copied into each of its row's problems.
constexpr std::size_t kKeptBytes = 1000;

class RowChecker {
 public:
  RowChecker(app::PackageFormat layout, const std::filesystem::path& package_file,
             std::string_view import_folder, std::vector<Problem>& problems)
      : layout_(layout),
        problems_(problems),
        package_folder_(package_file.parent_path()),
        import_folder_(import_folder) {
    const app::OutputTarget target = app::OutputTargetOf(common::TextFromPath(package_file));
    image_folder_ = common::PathFromText(target.folder + target.package_name);
    package_name_ = target.package_name;
    if (layout != app::PackageFormat::kNotSet) columns_ = ColumnsOf(layout);
  }

  void Check(int row, const std::vector<std::string>& fields) {
    row_ = row;
    title_ = common::PrefixWithin(fields.front(), kKeptBytes);
    const bool layout_known = layout_ != app::PackageFormat::kNotSet;
    const bool columns_line_up = layout_known && fields.size() == columns_.names.size();
    // 4.X writes the ID twice, the bare one (数字ID) last.
    item_id_ = columns_line_up ? common::PrefixWithin(fields[columns_.item_ids.back()], kKeptBytes)
                               : std::string_view();
    if (layout_known && !columns_line_up) {
      Add(ProblemKind::kFieldCount, {},
          messages::FieldCount(fields.size(), columns_.names.size(), LayoutName(layout_)));
    }
    CheckBytes(fields, columns_line_up);
    if (columns_line_up) CheckFields(fields);
  }

 private:
  // One problem for the row, at its first field that is not GBK text: a file
  // saved in another encoding has such bytes in nearly every field.
  void CheckBytes(const std::vector<std::string>& fields, bool columns_line_up) {
    std::size_t first = fields.size();
    std::size_t at = common::kNotFound;
    std::size_t others = 0;
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const std::size_t found = FirstNotGbk(fields[k]);
      if (found == common::kNotFound) continue;
      if (first < fields.size()) {
        ++others;
        continue;
      }
      first = k;
      at = found;
    }
    if (first == fields.size()) return;
    const std::string name =
        columns_line_up ? columns_.names[first] : "field " + std::to_string(first + 1);
    Add(ProblemKind::kNotGbk, name,
        messages::NotGbk(name, at, HexBytes(fields[first], at), others));
  }

  void CheckFields(const std::vector<std::string>& fields) {
    const std::string& title = fields[columns_.title];
    if (common::IsBlank(title)) {
      Add(ProblemKind::kEmptyTitle, columns_.names[columns_.title], messages::EmptyTitle());
    } else if (title.size() > kMaxTitleBytes) {
      Add(ProblemKind::kLongTitle, columns_.names[columns_.title],
          messages::LongTitle(title.size(), kMaxTitleBytes));
    }
    if (!IsPositiveNumber(fields[columns_.price])) {
      Add(ProblemKind::kBadPrice, columns_.names[columns_.price],
          messages::BadPrice(fields[columns_.price]));
    }
    CheckSkuPrices(fields[columns_.skus]);
    for (const std::size_t k : columns_.item_ids) {
      if (!common::IsDecimalDigits(fields[k])) {
        Add(ProblemKind::kBadItemId, columns_.names[k],
            messages::BadItemId(columns_.names[k], fields[k]));
      }
    }
    const std::string& description = fields[columns_.descriptions.front()];
    if (description.size() >= kMaxDescriptionBytes) {
      const std::string& name = columns_.names[columns_.descriptions.front()];
      Add(ProblemKind::kLongDescription, name,
          messages::LongDescription(name, description.size(), kMaxDescriptionBytes));
    }
    CheckPictures(fields[columns_.picture]);
    for (const std::size_t k : columns_.descriptions) CheckLocalFiles(k, fields[k]);
  }

  // One warning for the row, at its first SKU price that is wrong.
  void CheckSkuPrices(std::string_view sku_props) {
    const std::vector<std::string_view> prices = SkuPrices(sku_props);
    const auto bad = [](std::string_view price) { return !IsPositiveNumber(price); };
    const auto first = std::find_if(prices.begin(), prices.end(), bad);
    if (first == prices.end()) return;
    const auto others = static_cast<std::size_t>(std::count_if(first + 1, prices.end(), bad));
    Add(ProblemKind::kBadSkuPrice, columns_.names[columns_.skus],
        messages::BadSkuPrice(*first, others));
  }

  // An empty picture is the run's own: it writes one for each main or
  // sales-attribute image whose download failed, and the item still imports.
  void CheckPictures(std::string_view picture) {
    const std::string& field = columns_.names[columns_.picture];
    std::set<std::string> seen;
    for (const std::string& name : PictureFileNames(picture)) {
      if (!seen.insert(name).second) continue;
      const PictureContent content = PictureContentOf(image_folder_ / common::PathFromText(name));
      switch (content) {
        case PictureContent::kMissing:
          Add(ProblemKind::kPictureMissing, field, messages::PictureMissing(name));
          break;
        case PictureContent::kEmpty:
          Add(ProblemKind::kPictureEmpty, field, messages::PictureEmpty(name));
          break;
        case PictureContent::kNotAnImage:
          Add(ProblemKind::kPictureNotAnImage, field, messages::PictureNotAnImage(name));
          break;
        case PictureContent::kWebp:
        case PictureContent::kAvif:
          Add(ProblemKind::kPictureUnreadFormat, field,
              messages::PictureUnreadFormat(name, FormatName(content)));
          break;
        case PictureContent::kImage:
          break;
      }
    }
  }

  // A run writes a description image only when its download gave bytes, so
  // an empty one is no run's doing.
  void CheckLocalFiles(std::size_t column, std::string_view text) {
    const std::string& field = columns_.names[column];
    std::set<std::string> seen;
    for (const std::string& path : LocalFileReferences(text)) {
      if (!seen.insert(path).second) continue;
      const std::optional<std::filesystem::path> file = LocalFileOf(path);
      if (!file) {
        Add(ProblemKind::kLocalFileElsewhere, field,
            import_folder_.empty()
                ? messages::LocalFileOnImportMachine(field, path)
                : messages::LocalFileOutsideImportFolder(
                      field, path, convert::PackageFolderThere(import_folder_, package_name_)));
        continue;
      }
      const PictureContent content = PictureContentOf(*file);
      switch (content) {
        case PictureContent::kMissing:
          Add(ProblemKind::kLocalFileMissing, field, messages::LocalFileMissing(field, path));
          break;
        case PictureContent::kEmpty:
          Add(ProblemKind::kLocalFileEmpty, field, messages::LocalFileEmpty(field, path));
          break;
        case PictureContent::kNotAnImage:
          Add(ProblemKind::kLocalFileNotAnImage, field, messages::LocalFileNotAnImage(field, path));
          break;
        case PictureContent::kWebp:
        case PictureContent::kAvif:
          Add(ProblemKind::kLocalFileUnreadFormat, field,
              messages::LocalFileUnreadFormat(field, path, FormatName(content)));
          break;
        case PictureContent::kImage:
          break;
      }
    }
  }

  // The file a reference names here: a relative path is taken from the
  // package's folder, a Windows path in the import folder from the image
  // folder. Nothing for another Windows path, which is not here.
  std::optional<std::filesystem::path> LocalFileOf(const std::string& path) const {
    if (!app::IsWindowsPath(path)) return package_folder_ / common::PathFromText(path);
    const std::optional<std::string> inside =
        convert::PathInImageFolder(path, import_folder_, package_name_);
    if (!inside) return std::nullopt;
    return image_folder_ / common::PathFromText(*inside);
  }

  void Add(ProblemKind kind, std::string field, std::string detail) {
    problems_.push_back({kind, row_, title_, item_id_, std::move(field), std::move(detail)});
  }

  app::PackageFormat layout_;
  std::vector<Problem>& problems_;
  std::filesystem::path package_folder_;
  std::filesystem::path image_folder_;
  std::string import_folder_;
  std::string package_name_;  // the image folder's name (GBK)
  CheckedColumns columns_;
  int row_ = 0;
  std::string title_;
  std::string item_id_;
};

}  // namespace

std::string_view KindName(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::kHeader:
      return "header";
    case ProblemKind::kFieldCount:
      return "field_count";
    case ProblemKind::kNotGbk:
      return "not_gbk";
    case ProblemKind::kPictureMissing:
      return "picture_missing";
    case ProblemKind::kPictureEmpty:
      return "picture_empty";
    case ProblemKind::kPictureNotAnImage:
      return "picture_not_an_image";
    case ProblemKind::kPictureUnreadFormat:
      return "picture_unread_format";
    case ProblemKind::kLocalFileMissing:
      return "local_file_missing";
    case ProblemKind::kLocalFileEmpty:
      return "local_file_empty";
    case ProblemKind::kLocalFileNotAnImage:
      return "local_file_not_an_image";
    case ProblemKind::kLocalFileUnreadFormat:
      return "local_file_unread_format";
    case ProblemKind::kLocalFileElsewhere:
      return "local_file_elsewhere";
    case ProblemKind::kEmptyTitle:
      return "empty_title";
    case ProblemKind::kLongTitle:
      return "long_title";
    case ProblemKind::kBadPrice:
      return "bad_price";
    case ProblemKind::kLongDescription:
      return "long_description";
    case ProblemKind::kBadItemId:
      return "bad_item_id";
    case ProblemKind::kBadSkuPrice:
      return "bad_sku_price";
    case ProblemKind::kTooManyRows:
      return "too_many_rows";
  }
  return "unknown";
}

bool IsWarning(ProblemKind kind) {
  return kind == ProblemKind::kBadSkuPrice || kind == ProblemKind::kPictureEmpty ||
         kind == ProblemKind::kLocalFileElsewhere;
}

int PackageCheck::Errors() const { return static_cast<int>(problems.size()) - Warnings(); }

int PackageCheck::Warnings() const {
  return static_cast<int>(std::count_if(problems.begin(), problems.end(),
                                        [](const Problem& p) { return IsWarning(p.kind); }));
}

int PackageCheck::RowsWithProblems() const {
  std::set<int> rows;
  for (const Problem& problem : problems) {
    if (!IsWarning(problem.kind)) rows.insert(problem.row);
  }
  return static_cast<int>(rows.size());
}

PackageCheck CheckPackage(const std::filesystem::path& package_file,
                          std::string_view import_folder) {
  PackageCheck check;
  PackageText package = ReadPackageText(package_file);
  if (package.failure) {
    check.read_failure = std::move(package.failure);
    return check;
  }
  // The 5.X（Unicode） file, read as the GBK text the other forms are.
  const bool unicode = std::string_view(package.bytes).starts_with(kUtf16LeByteOrderMark);
  if (unicode) {
    package.bytes =
        convert::GbkOfUtf16Le(std::string_view(package.bytes).substr(kUtf16LeByteOrderMark.size()));
  }
  const std::string_view text = package.bytes;
  const HeaderReading header = ReadHeader(text, unicode);
  check.layout = header.layout;
  const auto header_problem = [&check](std::string detail) {
    check.problems.push_back({.kind = ProblemKind::kHeader,
                              .row = 1,
                              .title = {},
                              .item_id = {},
                              .field = {},
                              .detail = std::move(detail)});
  };
  if (text.empty()) {
    header_problem(messages::EmptyFile());
  } else if (header.layout == app::PackageFormat::kNotSet) {
    header_problem(messages::UnknownHeader());
  } else if (!header.wrong_form.empty()) {
    header_problem(messages::UnknownHeaderThatIs(header.wrong_form));
  }
  PackageRecords records(text.substr(header.size),
                         unicode ? RecordForm::kTabLines : RecordForm::kCommaQuoted);
  RowChecker checker(check.layout, package_file, import_folder, check.problems);
  std::vector<std::string> fields;
  int row = 1 + static_cast<int>(HeaderLines(header.layout));
  // Without a layout, the first line is the header that was reported.
  if (header.layout == app::PackageFormat::kNotSet && records.Next(fields)) ++row;
  for (; records.Next(fields); ++row) {
    if (static_cast<std::size_t>(check.item_rows) == kMaxRows) {
      check.problems.push_back({.kind = ProblemKind::kTooManyRows,
                                .row = row,
                                .title = {},
                                .item_id = {},
                                .field = {},
                                .detail = messages::TooManyRows(kMaxRows)});
      break;
    }
    checker.Check(row, fields);
    ++check.item_rows;
  }
  return check;
}

}  // namespace check
