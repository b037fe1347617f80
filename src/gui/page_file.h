#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gui {

// A saved page or a text is far smaller than this; more is a wrong file.
inline constexpr std::uintmax_t kMaxPageFileBytes = std::uintmax_t{64} * 1024 * 1024;

struct PageFile {
  std::string bytes;
  // Why the file was not read (GBK, one line, naming the file); `bytes` is empty then.
  std::optional<std::string> failure;
};

// The bytes of a regular file of at most kMaxPageFileBytes. A pipe or a device
// is turned away before a byte is read, also when one takes the file's place
// after it was chosen, so the window never waits on one. A saved web archive
// (MHTML) comes with its quoted-printable parts decoded, so that the item
// addresses in them read as written.
PageFile ReadPageFile(const std::filesystem::path& file);

// The text of a MIME multipart file with every quoted-printable "=XX" decoded
// and its soft line breaks taken out; other text unchanged.
std::string DecodedWebArchive(std::string_view bytes);

}  // namespace gui
