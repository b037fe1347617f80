#pragma once

#include <initializer_list>
#include <string_view>

#include <CLI/CLI.hpp>

namespace cli {

// For values that end up in a request line or header: a CR or LF there would
// end the line early and start one the user never wrote, so such a value is
// refused before anything is sent.
CLI::Validator NoLineBreak();

// Puts NoLineBreak on the options of `command` with these names.
void RefuseLineBreaks(CLI::App& command, std::initializer_list<std::string_view> names);

}  // namespace cli
