#pragma once

#include <string_view>

namespace parse {

// Loads one fuzz input into an XmlDocument (its first byte picks the load
// options) and queries it. False when the result breaks what holds for any
// answer: a failed load leaves an empty document; a loaded root has no
// parent, the highest number, and children numbered before it.
bool ExerciseXmlDocument(std::string_view input);

}  // namespace parse
