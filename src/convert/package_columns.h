#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/settings/settings.h"
#include "convert/item_record.h"

namespace convert {

enum class ColumnContent {
  kField,
  kConstant,
  kPropAliasWithSemicolon,  // 4.X: prop_alias and one more ";"
  kItemAddress,             // 4.X: the item's page on the mall host
};

enum class ColumnQuoting {
  kBare,
  kQuoted,
  kQuotedEscaped,  // quoted, its double quotes already doubled (the descriptions)
};

// One column of a package layout. Names are UTF-8, as in the sources.
struct PackageColumn {
  std::string_view name;   // the 4.X header, the second 5.X header line
  std::string_view label;  // the third 5.X header line
  ColumnContent content = ColumnContent::kField;
  std::string ItemRecord::*field = nullptr;
  std::string_view constant;
  ColumnQuoting quoting = ColumnQuoting::kBare;
};

// The columns of the rows a run collects: of the 4.X layout for format 4,
// else of the 5.X layout (5.X（Unicode） too, whose rows are 5.X rows).
std::span<const PackageColumn> PackageColumns(app::PackageFormat package_format);

// The columns of the package file. For 5.X（Unicode） the 63 that 淘宝助理 5.X
// exports itself: the 5.X rows' columns in their places, and empty constants
// for the 14 it has that the rows lack (package_columns.cpp says which);
// else the rows' columns.
std::span<const PackageColumn> FileColumns(app::PackageFormat package_format);

// The file's field separator: a tab for 5.X（Unicode）, else a comma.
char FieldSeparator(app::PackageFormat package_format);

// The header lines of the file (GBK, CR LF, fields apart by FieldSeparator).
// The 5.X（Unicode） file holds them, like its rows, as UTF-16LE.
const std::string& PackageHeader(app::PackageFormat package_format);

}  // namespace convert
