/*
 * Maps package formats to their texts and back. The reverse tries each real format through
 * PackageFormatText, so the two directions agree and kNotSet never comes back.
 */
#include "app/settings/package_format_text.h"

namespace app {

std::string_view PackageFormatText(PackageFormat format) {
  if (format == PackageFormat::k4X) return "4";
  if (format == PackageFormat::k5XUnicode) return "5u";
  return "5";
}

std::optional<PackageFormat> PackageFormatOfText(std::string_view text) {
  for (const auto format : {PackageFormat::k4X, PackageFormat::k5X, PackageFormat::k5XUnicode}) {
    if (text == PackageFormatText(format)) return format;
  }
  return std::nullopt;
}

}  // namespace app
