#include "convert/main_images.h"

#include <functional>
#include <optional>
#include <utility>

#include "app/operation_log.h"
#include "common/digest.h"
#include "convert/desc_image_fetch.h"
#include "convert/image_address.h"
#include "convert/image_file.h"
#include "convert/image_job.h"
#include "convert/image_names.h"
#include "convert/jpeg_conversion.h"
#include "convert/live_options.h"
#include "convert/messages.h"
#include "convert/run_gate.h"
#include "parse/xml_document.h"

namespace convert {
namespace {

struct ImageGroup {
  const char* list_path;          // the images' list element in the answer
  messages::ImageGroupName name;  // what the log lines call the group
};

constexpr ImageGroup kMainImages{"item_get_response/item/item_imgs",
                                 messages::ImageGroupName::kMainImages};
constexpr ImageGroup kSalesAttributeImages{"item_get_response/item/prop_imgs",
                                           messages::ImageGroupName::kSalesAttributeImages};

// A field of image k of the group.
std::string ImageText(const parse::XmlDocument& answer, const ImageGroup& group, int k,
                      const char* field) {
  return answer.TextAt(std::string(group.list_path) + "/@" + std::to_string(k) + "/" + field);
}

// One try at an image: what came, its body as the listing tool reads it, and
// why it is no image to write.
struct MainImage {
  net::FetchResult fetched;
  std::optional<std::string> broken;  // why, in plain English; nothing when the body is written
};

// A body over its limit or cut short, and a WebP or AVIF picture that does not
// convert, are not the image; any other body is written as it came.
MainImage FetchMainImage(net::FetchResult fetched) {
  MainImage image{std::move(fetched), std::nullopt};
  if (IsBrokenImage(image.fetched.failure)) {
    image.broken = image.fetched.failure.text;
    return image;
  }
  ReadablePicture readable = MakeReadable(std::move(image.fetched.body));
  image.fetched.body = std::move(readable.bytes);
  if (!readable.failure.empty()) image.broken = std::move(readable.failure);
  return image;
}

// The picture entry of image k whose file is named `digest`.
using PictureEntry = std::function<std::string(const std::string& digest, int k)>;

std::string DownloadGroup(const parse::XmlDocument& answer, const ImageJob& job,
                          const ImageGroup& group, ImageSize size, const PictureEntry& entry,
                          StampSequence& stamps) {
  std::string picture;
  if (!job.gate.Pass()) return picture;
  job.log.AppendLogLine(messages::ImagesStarted(job.Position(), group.name));
  const int count = answer.CountAt(group.list_path).count;
  for (int k = 1; k <= count; ++k) {
    if (!job.gate.Pass()) return picture;
    job.log.AppendLogLine(messages::ImageDownloading(k, count, group.name));
    const std::string digest = common::Md5Hex(stamps.Next() + job.title + job.num_id);
    picture += entry(digest, k);
    const MainImage image = FetchFullSizeFirst(
        ImageText(answer, group, k, "url"), size, job.gate,
        [&job](std::string_view address) {
          return FetchMainImage(
              job.fetchers.page(ImageFetchAddress(address), job.gate.StopToken()));
        },
        [](const MainImage& tried) {
          return tried.broken || !tried.fetched.Ok() || IsFailedImage(tried.fetched.body);
        });
    if (job.gate.StopRequested()) return picture;
    if (image.broken) {
      if (job.fetch_failure != nullptr && job.fetch_failure->empty()) {
        *job.fetch_failure = messages::ImageNotFetched(group.name, k, count, *image.broken);
      }
      continue;
    }
    WriteImageFile(job, JoinPathText(job.image_folder, digest + ".tbi"), image.fetched.body);
  }
  if (job.gate.StopRequested()) return picture;
  job.log.AppendLogLine(messages::ImagesDone(job.Position(), group.name));
  return picture;
}

}  // namespace

std::string DownloadMainImages(const parse::XmlDocument& answer, const ImageJob& job,
                               app::PackageFormat package_format, ImageSize size,
                               StampSequence& stamps) {
  const char* layout = package_format == app::PackageFormat::k4X ? ":0:" : ":1:";
  return DownloadGroup(
      answer, job, kMainImages, size,
      [layout](const std::string& digest, int k) {
        return digest + layout + std::to_string(k - 1) + ":|;";
      },
      stamps);
}

std::string DownloadSalesAttributeImages(const parse::XmlDocument& answer, const ImageJob& job,
                                         const RowOptions& options, ImageSize size,
                                         StampSequence& stamps) {
  return DownloadGroup(
      answer, job, kSalesAttributeImages, size,
      [&](const std::string& digest, int k) {
        const char* layout = options.format4_selected ? ":1:0:" : ":2:0:";
        return digest + layout + ImageText(answer, kSalesAttributeImages, k, "properties") + "|;";
      },
      stamps);
}

}  // namespace convert
