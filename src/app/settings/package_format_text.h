#pragma once

#include <optional>
#include <string_view>

#include "app/settings/settings.h"

namespace app {

// A package format as options.ini's [SAVE] type, generate --format and a
// run's journal write it: "4", "5" or "5u"; kNotSet is written like k5X.
std::string_view PackageFormatText(PackageFormat format);

// The format a text names; nothing for any other text.
std::optional<PackageFormat> PackageFormatOfText(std::string_view text);

}  // namespace app
