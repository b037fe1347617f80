#pragma once

#include <string>

#include "app/settings/settings.h"
#include "convert/full_size_image.h"
#include "convert/stamp_sequence.h"

namespace parse {
class XmlDocument;
}

namespace convert {

struct RowOptions;
struct ImageJob;

// The item's main images ("item_imgs" of the answer): each fetched with
// FetchPage at its ImageFetchAddress and written, whatever came back but a body
// over its limit or cut short and a WebP or AVIF picture that does not convert
// (which go to the job's fetch_failure), to the image folder as a digest of
// (stamp, title, item ID) with ".tbi", whichever form its address has; WebP
// and AVIF are written as JPEG (MakeReadable). With ImageSize::kFullSize the
// full-size address is fetched first, and the one as listed when that brings
// no image or one that does not convert. Returns
// their picture entries in the layout of `package_format` (4 the 4.X layout,
// else the 5.X one). Logs the start, each image and the end. Passes the job's
// gate before the start and before each image; once stopped, returns the
// entries made so far.
std::string DownloadMainImages(const parse::XmlDocument& answer, const ImageJob& job,
                               app::PackageFormat package_format, ImageSize size,
                               StampSequence& stamps = ImageNameStamps());

// The sales-attribute images ("prop_imgs") the same way. Each entry follows
// "单选框1" (生成淘宝助理4.X数据) as it reads when the entry is made, and
// carries the image's properties text.
std::string DownloadSalesAttributeImages(const parse::XmlDocument& answer, const ImageJob& job,
                                         const RowOptions& options, ImageSize size,
                                         StampSequence& stamps = ImageNameStamps());

}  // namespace convert
