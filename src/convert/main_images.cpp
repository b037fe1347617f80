#include "convert/main_images.h"

#include <functional>

#include "app/operation_log.h"
#include "common/digest.h"
#include "common/encoding.h"
#include "convert/image_file.h"
#include "convert/image_job.h"
#include "convert/image_names.h"
#include "convert/live_options.h"
#include "convert/run_gate.h"
#include "net/fetch_page.h"
#include "parse/xml_document.h"

using namespace common::literals;

namespace convert {
namespace {

struct ImageGroup {
  const char* list_path;  // the images' list element in the answer
  const char* what;       // the log lines' name of the group (UTF-8)
};

constexpr ImageGroup kMainImages{"item_get_response/item/item_imgs", "宝贝主图数据"};
constexpr ImageGroup kSalesAttributeImages{"item_get_response/item/prop_imgs", "销售属性图片数据"};

// "  开始下载 第：n/T  个宝贝   宝贝主图数据！" and the like.
std::string ItemLine(const char* verb, const ImageJob& job, const ImageGroup& group) {
  return common::Utf8ToGbk(std::string("  ") + verb + " 第：") + std::to_string(job.row_number) +
         "/" + std::to_string(job.total_items) +
         common::Utf8ToGbk(std::string("  个宝贝   ") + group.what) + "！"_gbk + "\r\n";
}

std::string ImageLine(int k, int count, const ImageGroup& group) {
  return "  正在下载 第："_gbk + std::to_string(k) + "/" + std::to_string(count) +
         common::Utf8ToGbk(std::string("  张 ") + group.what) + "... \r\n";
}

// A field of image k of the group.
std::string ImageText(const parse::XmlDocument& answer, const ImageGroup& group, int k,
                      const char* field) {
  return answer.TextAt(std::string(group.list_path) + "/@" + std::to_string(k) + "/" + field);
}

// The picture entry of image k whose file is named `digest`.
using PictureEntry = std::function<std::string(const std::string& digest, int k)>;

std::string DownloadGroup(const parse::XmlDocument& answer, const ImageJob& job,
                          const ImageGroup& group, const PictureEntry& entry,
                          StampSequence& stamps) {
  std::string picture;
  if (!job.gate.Pass()) return picture;
  job.log.AppendLogLine(ItemLine("开始下载", job, group));
  const int count = answer.CountAt(group.list_path).count;
  for (int k = 1; k <= count; ++k) {
    if (!job.gate.Pass()) return picture;
    job.log.AppendLogLine(ImageLine(k, count, group));
    const std::string digest = common::Md5Hex(stamps.Next() + job.title + job.num_id);
    picture += entry(digest, k);
    const std::string bytes =
        net::FetchPage(ImageText(answer, group, k, "url"), {.stop = job.gate.StopToken()});
    if (job.gate.StopRequested()) return picture;
    WriteImageFile(job, JoinPathText(job.image_folder, digest + ".tbi"), bytes);
  }
  if (job.gate.StopRequested()) return picture;
  job.log.AppendLogLine(ItemLine("下载完毕", job, group));
  return picture;
}

}  // namespace

std::string DownloadMainImages(const parse::XmlDocument& answer, const ImageJob& job,
                               app::PackageFormat package_format, StampSequence& stamps) {
  const char* layout = package_format == app::PackageFormat::k4X ? ":0:" : ":1:";
  return DownloadGroup(
      answer, job, kMainImages,
      [layout](const std::string& digest, int k) {
        return digest + layout + std::to_string(k - 1) + ":|;";
      },
      stamps);
}

std::string DownloadSalesAttributeImages(const parse::XmlDocument& answer, const ImageJob& job,
                                         const LiveOptions& options, StampSequence& stamps) {
  return DownloadGroup(
      answer, job, kSalesAttributeImages,
      [&](const std::string& digest, int k) {
        const char* layout = options.IsFormat4Selected() ? ":1:0:" : ":2:0:";
        return digest + layout + ImageText(answer, kSalesAttributeImages, k, "properties") + "|;";
      },
      stamps);
}

}  // namespace convert
