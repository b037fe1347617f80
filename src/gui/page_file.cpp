#include "gui/page_file.h"

#include "app/page_file.h"
#include "common/encoding.h"
#include "common/gbk_text.h"

namespace gui {
namespace {

// Only the file's start says it is a web archive: its MIME headers.
constexpr std::size_t kHeadersLookedAt = 4096;

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

bool IsWebArchive(std::string_view bytes) {
  return common::ContainsTextIgnoreCase(bytes.substr(0, kHeadersLookedAt), "multipart/related");
}

std::string Failure(const char* utf8_reason, const std::filesystem::path& file) {
  return common::Utf8ToGbk(utf8_reason) + common::TextFromPath(file);
}

}  // namespace

std::string DecodedWebArchive(std::string_view bytes) {
  std::string decoded;
  decoded.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != '=' || at + 1 == bytes.size()) {
      decoded += bytes[at];
      continue;
    }
    const std::string_view rest = bytes.substr(at + 1);
    if (rest.starts_with("\r\n") || rest.starts_with("\n")) {
      at += rest.starts_with("\r\n") ? 2 : 1;
      continue;
    }
    const int high = HexValue(rest[0]);
    const int low = rest.size() > 1 ? HexValue(rest[1]) : -1;
    if (high < 0 || low < 0) {
      decoded += '=';
      continue;
    }
    decoded += static_cast<char>(high * 16 + low);
    at += 2;
  }
  return decoded;
}

PageFile ReadPageFile(const std::filesystem::path& file) {
  app::PageFileBytes read = app::ReadPageFileBytes(file, kMaxPageFileBytes);
  switch (read.failure) {
    case app::PageFileFailure::kNone:
      break;
    case app::PageFileFailure::kNotOpened:
      return {{}, Failure("无法打开文件：", file)};
    case app::PageFileFailure::kDirectory:
    case app::PageFileFailure::kNotRegular:
      return {{}, Failure("不是普通文件，未导入：", file)};
    case app::PageFileFailure::kTooLarge:
      return {{}, Failure("文件超过 64 MB，未导入：", file)};
    case app::PageFileFailure::kNotRead:
      return {{}, Failure("读取文件失败：", file)};
  }
  if (IsWebArchive(read.bytes)) return {DecodedWebArchive(read.bytes), std::nullopt};
  return {std::move(read.bytes), std::nullopt};
}

}  // namespace gui
