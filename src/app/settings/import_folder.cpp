#include "app/settings/import_folder.h"

#include <vector>

#include "common/gbk_text.h"

namespace app {
namespace {

constexpr std::string_view kSeparator = "\\";
constexpr std::string_view kServerStart = "\\\\";

bool IsAsciiLetter(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// A name Windows takes for a folder: not empty, not "." or "..", without
// control characters or <>:"/|?*, and ending in a whole character.
bool IsFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  constexpr std::string_view kForbidden = "<>:\"/|?*";
  for (std::size_t at = 0; at < name.size(); at += common::CharacterLength(name, at)) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (common::CharacterLength(name, at) == 2) continue;
    if (common::IsLeadByte(byte) || byte < 0x20 || byte == 0x7F ||
        kForbidden.find(static_cast<char>(byte)) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsWindowsPath(std::string_view path) {
  if (path.starts_with(kServerStart) || path.starts_with("//")) return true;
  return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' &&
         (path[2] == '\\' || path[2] == '/');
}

std::optional<std::string> ParseImportFolder(std::string_view text) {
  text = common::Trim(text);
  if (text.empty()) return std::string();
  std::string folder;
  std::vector<std::string> names;
  // By what was added last: a name's last byte may be "\" and still no separator.
  bool separator_last = false;
  if (text.starts_with(kServerStart)) {
    names = common::SplitText(text.substr(kServerStart.size()), kSeparator);
    // The server and the share are the start; a folder in it may follow.
    if (names.size() < 2 || !IsFolderName(names[0]) || !IsFolderName(names[1])) {
      return std::nullopt;
    }
    folder = std::string(kServerStart) + names[0] + std::string(kSeparator) + names[1];
    names.erase(names.begin(), names.begin() + 2);
  } else if (text.size() >= 3 && IsAsciiLetter(text[0]) && text[1] == ':' && text[2] == '\\') {
    folder = std::string(text.substr(0, 3));
    separator_last = true;
    names = common::SplitText(text.substr(3), kSeparator);
  } else {
    return std::nullopt;
  }
  // Final separators go; an empty name anywhere else is no folder.
  while (!names.empty() && names.back().empty()) names.pop_back();
  for (const std::string& name : names) {
    if (!IsFolderName(name)) return std::nullopt;
    if (!separator_last) folder += kSeparator;
    folder += name;
    separator_last = false;
  }
  return folder;
}

}  // namespace app
