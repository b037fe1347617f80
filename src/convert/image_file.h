#pragma once

#include <string_view>

namespace convert {

// Writes the bytes as the file at `path` (GBK text), creating or replacing it.
// The bytes go to a file of their own beside it first and are renamed into
// place, so the name never holds half an image, even while two workers write
// the same description image. A failure leaves no file behind and is not
// reported: a missing image never fails an item.
void WriteImageFile(std::string_view path, std::string_view bytes);

}  // namespace convert
