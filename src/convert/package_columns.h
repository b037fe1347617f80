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

// The columns of the 4.X layout for format 4, else of the 5.X layout.
std::span<const PackageColumn> PackageColumns(app::PackageFormat package_format);

// The header lines of the layout (GBK, CR LF).
const std::string& PackageHeader(app::PackageFormat package_format);

}  // namespace convert
