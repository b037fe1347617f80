#include "check/local_files.h"

#include <utility>

#include "common/gbk_text.h"

namespace check {
namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kImgOpen = "<img>";
constexpr std::string_view kImgClose = "</img>";

bool IsDriveLetter(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// "/C:/x" in a file URL is the Windows path "C:/x", and "server/share/x"
// (a host) the shared folder's "//server/share/x".
std::string PathOfFileUrl(std::string_view after_scheme) {
  if (after_scheme.size() >= 3 && after_scheme[0] == '/' && IsDriveLetter(after_scheme[1]) &&
      after_scheme[2] == ':') {
    return std::string(after_scheme.substr(1));
  }
  if (!after_scheme.empty() && after_scheme[0] != '/') return "//" + std::string(after_scheme);
  return std::string(after_scheme);
}

// Where the URL that starts at `start` ends: at the quote that opened the
// attribute value before it, else at a blank or the tag's end. A path can
// hold blanks (a folder named by its user), and the run always quotes.
std::size_t UrlEnd(std::string_view text, std::size_t url_begin, std::size_t start) {
  const char before = url_begin > 0 ? text[url_begin - 1] : '\0';
  const std::size_t end = before == '"' || before == '\''
                              ? text.find(before, start)
                              : text.find_first_of(" \t\r\n\"'<>", start);
  return end == std::string_view::npos ? text.size() : end;
}

bool IsWebAddress(std::string_view address) {
  return common::StartsWithIgnoreCase(address, "http:") ||
         common::StartsWithIgnoreCase(address, "https:") || address.starts_with("//");
}

}  // namespace

std::vector<std::string> PictureFileNames(std::string_view picture) {
  std::vector<std::string> names;
  for (const std::string& entry : common::SplitText(picture, "|;")) {
    if (entry.empty()) continue;
    const std::size_t colon = common::FindText(entry, ":");
    names.push_back(entry.substr(0, colon) + ".tbi");
  }
  return names;
}

std::vector<std::string> LocalFileReferences(std::string_view text) {
  std::vector<std::string> paths;
  for (std::size_t at = common::FindTextIgnoreCase(text, kFileScheme); at != common::kNotFound;) {
    const std::size_t start = at + kFileScheme.size();
    // Quotes, blanks and angle brackets are never second bytes: the end is a character start.
    const std::size_t end = UrlEnd(text, at, start);
    std::string path = PathOfFileUrl(text.substr(start, end - start));
    if (!path.empty()) paths.push_back(std::move(path));
    at = common::FindTextIgnoreCase(text, kFileScheme, end);
  }
  for (std::size_t at = common::FindTextIgnoreCase(text, kImgOpen); at != common::kNotFound;) {
    const std::size_t start = at + kImgOpen.size();
    const std::size_t end = common::FindTextIgnoreCase(text, kImgClose, start);
    if (end == common::kNotFound) break;
    const std::string_view path = common::Trim(text.substr(start, end - start));
    // File URLs were taken above.
    if (!path.empty() && !IsWebAddress(path) && !common::StartsWithIgnoreCase(path, kFileScheme)) {
      paths.emplace_back(path);
    }
    at = common::FindTextIgnoreCase(text, kImgOpen, end + kImgClose.size());
  }
  return paths;
}

}  // namespace check
