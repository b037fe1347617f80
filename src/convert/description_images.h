#pragma once

#include <string>
#include <string_view>

namespace app {
struct Settings;
}

namespace parse {
class RegexObject;
}

namespace convert {

struct ImageJob;

// Where description images are referenced, in the order they are downloaded.
// Each address may also start "https://" or "//" (see image_address.h).
enum class DescImageKind {
  kImgTag,      // <IMG ... src=""http://..."" ...> in the description
  kMobileImg,   // <img>http://...</img> in the mobile description
  kBackground,  // background=""http://..."" in the description
};

// Downloads the images of one kind referenced in `text` (a cleaned description,
// double quotes doubled) into the item's folder in the image folder, and
// returns the text with each downloaded image's address, as captured with its
// scheme and in any case, replaced by its local file: a file URL, or the bare
// path in the mobile description. An image has the name of its http form, so
// one image in two forms is one file. With settings.listing_rules'
// full_size_images each image is fetched at its full-size address first, and
// named after it; the address as captured is fetched when that brings no
// image, before a failure is handled. A WebP or AVIF picture is written as a
// JPEG and named as one; one that does not convert is a failed image.
// settings.desc_image_mode kMarketOnly skips addresses without "taobao" in
// their host and path; a failed image is kept, cut out, or tried once more and
// then cut out, as settings.desc_image_failure says. Uses `pattern` for the
// search. Passes the job's gate before each image and each request; once
// stopped, returns the text as rewritten so far.
std::string DownloadDescImages(DescImageKind kind, std::string_view text,
                               const app::Settings& settings, parse::RegexObject& pattern,
                               const ImageJob& job);

struct DescriptionTexts {
  std::string description;
  std::string wireless_desc;
};

// The three kinds in order, when settings.desc_image_mode is not kOff; the texts
// unchanged otherwise.
DescriptionTexts DownloadDescriptionImages(DescriptionTexts texts, const app::Settings& settings,
                                           parse::RegexObject& pattern, const ImageJob& job);

}  // namespace convert
