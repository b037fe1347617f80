#include "convert/image_names.h"

#include <filesystem>

#include "common/encoding.h"
#include "common/gbk_text.h"

using namespace common::literals;

namespace convert {
namespace {

bool IsLeftOutOfFolderName(unsigned char byte) {
  constexpr std::string_view kLeftOut = "/\\.% :<>\"|?*";
  return byte < 0x20 || kLeftOut.find(static_cast<char>(byte)) != kLeftOut.npos;
}

// File systems take names of at most 255 bytes in their own encoding. A
// double-byte character takes at most three bytes in UTF-8, so a name kept to
// that budget fits whatever its characters are.
constexpr std::size_t kNameBudget = 255;
constexpr std::size_t kDoubleByteCost = 3;

}  // namespace

std::string DescImageFolder(std::string_view title) {
  std::string folder;
  std::size_t cost = 0;
  for (std::size_t at = 0; at < title.size(); at += common::CharacterLength(title, at)) {
    if (common::CharacterLength(title, at) == 2) {
      if (cost + kDoubleByteCost > kNameBudget) break;
      cost += kDoubleByteCost;
      folder.append(title.substr(at, 2));
    } else if (!IsLeftOutOfFolderName(static_cast<unsigned char>(title[at]))) {
      if (cost + 1 > kNameBudget) break;
      ++cost;
      folder += title[at];
    }
  }
  if (folder.empty()) return "无标题"_gbk;
  return folder;
}

std::string JoinPathText(std::string_view folder, std::string_view name) {
  std::string path(folder);
  path += static_cast<char>(std::filesystem::path::preferred_separator);
  path += name;
  return path;
}

std::string FileUrl(std::string_view path) {
  return (path.starts_with('/') ? "file://" : "file:///") + std::string(path);
}

}  // namespace convert
