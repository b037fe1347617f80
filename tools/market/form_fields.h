#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace market {

struct FormField {
  std::string name;
  std::string value;
};

// "a=1&b=x%20y" as fields in their order: split at "&", then at the first "=",
// with %XX decoded in names and values. A "+" stays a plus (our clients send
// blanks as %20 and nothing else encoded, so a "+" they send is one), and a "%"
// without two hexadecimal digits stays as it is.
std::vector<FormField> DecodeFormFields(std::string_view text);

// Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX, so the
// text can stand as one query value.
std::string PercentEncoded(std::string_view text);

// The value of the first field with this name.
std::optional<std::string> FieldValue(const std::vector<FormField>& fields, std::string_view name);

}  // namespace market
