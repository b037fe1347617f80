#include "convert/description_images.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/operation_log.h"
#include "app/settings/settings.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/desc_image_fetch.h"
#include "convert/full_size_image.h"
#include "convert/image_address.h"
#include "convert/image_file.h"
#include "convert/image_job.h"
#include "convert/image_names.h"
#include "convert/local_image_reference.h"
#include "convert/messages.h"
#include "convert/run_gate.h"
#include "parse/regex_object.h"

namespace convert {
namespace {

struct KindRule {
  // Group 1: the address, its scheme as written included: "http://",
  // "https://" (both in any case, as the search ignores case) or "//".
  const char* pattern;
  bool file_url;  // local files are referenced as file URLs, else as bare paths
};

// By DescImageKind.
constexpr KindRule kKindRules[] = {
    {R"re(<IMG .*?src=""((?:https?:)?//.*?)".*?>)re", true},
    {R"re(\<img\>((?:https?:)?//.*?)\<\/img\>)re", false},
    {R"re(background=""((?:https?:)?//.*?)"")re", true},
};

// Every occurrence of the address as captured, compared without regard to
// case, replaced. A protocol-relative address also ends every "http:" or
// "https:" address of its host and path; those are other addresses, replaced
// when their own match comes, so an occurrence after ":" stays. An address
// without a host and path is none: cutting out every bare "http://" would
// break the description's other links and images, so the text stays.
std::string ReplaceAddress(std::string_view text, std::string_view captured,
                           std::string_view with) {
  if (ImageHostAndPath(captured).empty()) return std::string(text);
  const bool protocol_relative = captured.starts_with("//");
  std::string result;
  std::size_t start = 0;
  for (std::size_t at = common::FindTextIgnoreCase(text, captured); at != common::kNotFound;
       at = common::FindTextIgnoreCase(text, captured, at + captured.size())) {
    if (protocol_relative && at > 0 && text[at - 1] == ':') continue;
    result.append(text.substr(start, at - start)).append(with);
    start = at + captured.size();
  }
  return result.append(text.substr(start));
}

}  // namespace

std::string DownloadDescImages(DescImageKind kind, std::string_view text,
                               const app::Settings& settings, parse::RegexObject& pattern,
                               const ImageJob& job) {
  const KindRule& rule = kKindRules[static_cast<std::size_t>(kind)];
  pattern.Create(rule.pattern);
  const int count = pattern.Search(text);
  std::string result(text);
  if (count <= 0 || job.gate.StopRequested()) return result;
  // The matches are fixed now; rewriting the text does not change them.
  std::vector<std::string> addresses;
  for (int k = 1; k <= count; ++k) addresses.push_back(pattern.GroupText(k, 1));

  const std::string folder = JoinPathText(job.image_folder, DescImageFolder(job.title));
  std::error_code ignored;
  std::filesystem::create_directory(common::PathFromText(folder), ignored);
  const ImageSize size = ImageSizeOf(settings.listing_rules);
  // The name comes from the address fetched, so a full-size picture and the
  // one as listed are two files.
  const auto fetch = [&](std::string_view captured) {
    return FetchFullSizeFirst(
        captured, size, job.gate,
        [&job](std::string_view address) {
          return FetchDescImage(address, job.gate, job.fetchers);
        },
        [](const DescImageDownload& tried) { return tried.failed; });
  };

  for (int k = 1; k <= count; ++k) {
    if (!job.gate.Pass()) break;
    const std::string& captured = addresses[static_cast<std::size_t>(k - 1)];
    if (settings.desc_image_mode == app::DescImageMode::kMarketOnly &&
        !IsMarketImageAddress(captured)) {
      job.log.AppendLogLine(messages::DescImageSkipped(job.Position(), k, count));
      continue;
    }
    job.log.AppendLogLine(messages::DescImageDownloading(job.Position(), k, count));
    DescImageDownload download = fetch(captured);
    if (download.failed && settings.desc_image_failure == app::ImageFailure::kRetry &&
        job.gate.Pass()) {
      job.log.AppendLogLine(messages::DescImageRetrying(job.Position(), k, count));
      download = fetch(captured);
      if (download.failed && !job.gate.StopRequested()) {
        result = ReplaceAddress(result, captured, "");
        if (kind == DescImageKind::kBackground) {
          job.log.AppendLogLine(messages::DescImageRetryFailed(job.Position(), k, count));
        }
        continue;
      }
    }
    if (job.gate.StopRequested()) break;
    if (!download.failed) {
      const std::string path = JoinPathText(folder, download.name);
      result = ReplaceAddress(
          result, captured,
          LocalImageReference({job.image_folder, DescImageFolder(job.title), download.name},
                              rule.file_url ? ReferenceForm::kFileUrl : ReferenceForm::kPath,
                              settings.import_folder));
      WriteImageFile(job, path, download.bytes);
    } else if (settings.desc_image_failure == app::ImageFailure::kDelete) {
      result = ReplaceAddress(result, captured, "");
      job.log.AppendLogLine(messages::DescImageDeleted(job.Position(), k, count));
    }
  }
  return result;
}

DescriptionTexts DownloadDescriptionImages(DescriptionTexts texts, const app::Settings& settings,
                                           parse::RegexObject& pattern, const ImageJob& job) {
  if (settings.desc_image_mode == app::DescImageMode::kOff) return texts;
  texts.description =
      DownloadDescImages(DescImageKind::kImgTag, texts.description, settings, pattern, job);
  texts.wireless_desc =
      DownloadDescImages(DescImageKind::kMobileImg, texts.wireless_desc, settings, pattern, job);
  texts.description =
      DownloadDescImages(DescImageKind::kBackground, texts.description, settings, pattern, job);
  return texts;
}

}  // namespace convert
