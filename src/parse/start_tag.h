#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parse/xml_node.h"

namespace parse {

struct StartTag {
  std::string name;
  std::vector<XmlAttribute> attributes;
};

// Reads a start tag given without its "<" and its closing ">" (a self-closing
// tag keeps its "/"). Tokens are split at spaces outside double quotes; every
// token after the name is name=value with the quotes removed from the value.
// nullopt when such a token has no "=".
std::optional<StartTag> ParseStartTag(std::string_view tag);

}  // namespace parse
