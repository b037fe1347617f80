// "下载原图": each kind of image fetched at its full-size address, named and
// referenced after it, and at its sized address when the full size fails.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings/settings.h"
#include "common/digest.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/description_images.h"
#include "convert/image_names.h"
#include "convert/jpeg_conversion.h"
#include "convert/main_images.h"
#include "images_fixture.h"
#include "market/image_routes.h"
#include "market/sample_images.h"
#include "parse/regex_object.h"

namespace convert {
namespace {

using common::Utf8ToGbk;

// Sized addresses built on the sample images: kSizedJpeg cuts back to the JPEG, and kSizedPng's
// piece ends in .jpg yet cuts back to the PNG. kSizedOnly cuts to a path whose fetch fails in
// these tests, so only its sized form yields a picture.
const std::string kSizedJpeg = std::string(market::kJpegImagePath) + "_400x400.jpg";
const std::string kSizedPng = std::string(market::kPngImagePath) + "_60x60q90.jpg";
const std::string kSizedOnly = std::string(market::kSizedOnlyImagePath) + "_q90.jpg";

// The image files a picture field names, in its order.
std::vector<std::string> PictureFiles(const std::string& picture, const std::string& folder) {
  std::vector<std::string> bytes;
  for (const std::string& entry : common::SplitText(picture, "|;")) {
    // Separators at the ends or side by side leave empty entries, which name no file.
    if (entry.empty()) continue;
    // The file is the text before the entry's first ':' plus .tbi; an entry without ':' uses the
    // whole entry, since find returns npos and substr then takes the rest.
    const std::string name = entry.substr(0, entry.find(':')) + ".tbi";
    bytes.push_back(app::ReadFileBytes(common::PathFromText(JoinPathText(folder, name))));
  }
  return bytes;
}

// One element per address; each properties value gets the element's index appended, so the second
// element's is 1627207:28321 and the rows stay distinct.
std::string Elements(const char* list, const char* element, const std::vector<std::string>& urls) {
  std::string xml = std::string("<") + list + ">";
  for (std::size_t i = 0; i < urls.size(); ++i) {
    xml += std::string("<") + element + "><properties>1627207:2832" + std::to_string(i) +
           "</properties><url>" + urls[i] + "</url></" + element + ">";
  }
  return xml + "</" + list + ">";
}

using FullSizeImagesTest = ImagesTest;

// With kFullSize each address is first fetched at its cut form, and the sized-only one falls back
// to its sized address and is saved from there. With kAsListed each address is fetched as written,
// and the piece ending in _.webp is saved as a JPEG. In both, HTTPS and // are fetched as https,
// and the GIF address has no suffix, so it is fetched the same way.
TEST_F(FullSizeImagesTest, MainAndSalesAttributeImagesFetchTheFullSizeFirst) {
  // Main images in every address form, sales-attribute images with the fallback.
  const std::vector<std::string> main_urls = {"http://" + Captured(kSizedJpeg),
                                              "//" + Captured(kSizedPng),
                                              "HTTPS://" + Captured(market::kGifImagePath)};
  const std::vector<std::string> prop_urls = {Url(kSizedOnly), Url(kSizedJpeg + "_.webp")};
  const parse::XmlDocument answer = Answer(Elements("item_imgs", "item_img", main_urls) +
                                           Elements("prop_imgs", "prop_img", prop_urls));
  struct Case {
    const char* name;
    ImageSize size;
    std::vector<std::string> fetched;  // after the scheme
    std::vector<std::string> files;    // in the picture field's order
  };
  const std::string& thumbnail = market::ThumbnailImage();
  // The sized address asks for WebP, written as a JPEG.
  const std::string webp_thumbnail = ConvertToJpeg(market::WebpImage()).jpeg;
  const Case cases[] = {
      {"full size",
       ImageSize::kFullSize,
       {"http://" + Captured(market::kJpegImagePath), "https://" + Captured(market::kPngImagePath),
        "https://" + Captured(market::kGifImagePath),
        "http://" + Captured(market::kSizedOnlyImagePath), "http://" + Captured(kSizedOnly),
        "http://" + Captured(market::kJpegImagePath)},
       {market::JpegImage(), market::PngImage(), market::GifImage(), thumbnail,
        market::JpegImage()}},
      {"as listed",
       ImageSize::kAsListed,
       {"http://" + Captured(kSizedJpeg), "https://" + Captured(kSizedPng),
        "https://" + Captured(market::kGifImagePath), "http://" + Captured(kSizedOnly),
        "http://" + Captured(kSizedJpeg + "_.webp")},
       {thumbnail, thumbnail, market::GifImage(), thumbnail, webp_thumbnail}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder per row keeps the first row's files out of the second row's count.
    const ImageJob job = WatchedJob(NewImageFolder(c.name), Utf8ToGbk("马克杯"));
    std::string picture = DownloadMainImages(answer, job, app::PackageFormat::k5X, c.size, stamps_);
    // The picture field is the main images' part followed by the sales-attribute part, which is
    // the order c.files lists them in.
    picture += DownloadSalesAttributeImages(answer, job, Options(), c.size, stamps_);

    std::vector<std::string> fetched;
    for (const std::string& transfer : TakeFetched()) {
      // Each recorded transfer starts with "page "; dropping it leaves the scheme and address that
      // c.fetched lists.
      fetched.push_back(transfer.substr(std::string_view("page ").size()));
    }
    EXPECT_EQ(fetched, c.fetched);
    EXPECT_EQ(PictureFiles(picture, job.image_folder), c.files);
    // The folder holds only the files the picture field names, so a failed full-size attempt
    // leaves no file behind.
    EXPECT_EQ(FileNames(common::PathFromText(job.image_folder)).size(), c.files.size());
  }
}

struct DescCase {
  const char* name;
  DescImageKind kind;
  std::string image;  // the address after the host, as captured
  // {ADDR} stands for the host and image, {REF} for the local reference.
  const char* text;
  const char* expected;
  std::vector<std::string> requested;  // the targets, in order
  std::string named_after;             // the address the file is named after; empty: no file
  // Extension of the saved file name, placed after the digest.
  std::string type;
  std::string bytes;
  // Only the last row sets kDelete; with it, the failed image's address becomes an empty src.
  app::ImageFailure failure = app::ImageFailure::kRetry;
};

TEST_F(FullSizeImagesTest, DescriptionImagesAreNamedAndReferencedAfterTheAddressFetched) {
  // Neither this sized address nor its cut form is served, so both attempts fail.
  const std::string missing_sized = std::string(market::kMissingImagePath) + "_400x400.jpg";
  // requested shows the order of attempts: a failing full size is asked for twice before the sized
  // address, and a sized address that also fails is asked for twice as well.
  const DescCase cases[] = {
      {"img tag: the full-size JPEG",
       DescImageKind::kImgTag,
       kSizedJpeg,
       R"(<IMG src=""http://{ADDR}"">)",
       R"(<IMG src=""{REF}"">)",
       {market::kJpegImagePath},
       market::kJpegImagePath,
       "jpg",
       market::JpegImage()},
      {"mobile img: the full-size PNG of a sized JPEG",
       DescImageKind::kMobileImg,
       kSizedPng,
       "<img>http://{ADDR}</img>",
       "<img>{REF}</img>",
       {market::kPngImagePath},
       market::kPngImagePath,
       "png",
       market::PngImage()},
      {"background: the full size is missing, the sized one is kept under its own name",
       DescImageKind::kBackground,
       kSizedOnly,
       R"(<table background=""http://{ADDR}"">)",
       R"(<table background=""{REF}"">)",
       {market::kSizedOnlyImagePath, market::kSizedOnlyImagePath, kSizedOnly},
       kSizedOnly,
       "jpg",
       market::ThumbnailImage()},
      {"an address without a suffix as listed",
       DescImageKind::kImgTag,
       market::kGifImagePath,
       R"(<IMG src=""http://{ADDR}"">)",
       R"(<IMG src=""{REF}"">)",
       {market::kGifImagePath},
       market::kGifImagePath,
       "gif",
       market::GifImage()},
      {"both sizes fail before the address is cut out",
       DescImageKind::kImgTag,
       missing_sized,
       R"(<IMG src=""http://{ADDR}"">)",
       R"(<IMG src="""">)",
       {market::kMissingImagePath, market::kMissingImagePath, missing_sized, missing_sized},
       "",
       "",
       "",
       app::ImageFailure::kDelete},
  };
  int row = 0;
  for (const DescCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string image_folder = NewImageFolder("row" + std::to_string(++row));
    const ImageJob job = Job(image_folder, Utf8ToGbk("马克杯"));
    const std::string item_folder = JoinPathText(image_folder, Utf8ToGbk("马克杯"));
    // The expected name is the ShortDigest of the captured address the file came from plus its
    // type; in the background row that is the sized address, not the cut one.
    const std::string file_name =
        c.named_after.empty() ? "" : common::ShortDigest(Captured(c.named_after)) + "." + c.type;
    const std::string path = JoinPathText(item_folder, file_name);
    // Mobile img text references the plain path; the other kinds reference it as a file URL.
    const std::string reference = c.kind == DescImageKind::kMobileImg ? path : FileUrl(path);
    // {ADDR} and {REF} are filled the same way in the input and the expected text, so each row
    // states both in one line.
    const auto fill = [&](const char* text) {
      return common::ReplaceAll(common::ReplaceAll(text, "{ADDR}", Captured(c.image)), "{REF}",
                                reference);
    };
    app::Settings settings{.desc_image_mode = app::DescImageMode::kAll,
                           .desc_image_failure = c.failure,
                           .package_format = app::PackageFormat::kNotSet,
                           .listing_rules = {}};
    settings.listing_rules.full_size_images = true;
    // Clears requests left from earlier rows, so requested holds only this call's.
    TakeRecorded();
    parse::RegexObject pattern;

    EXPECT_EQ(DownloadDescImages(c.kind, fill(c.text), settings, pattern, job), fill(c.expected));

    std::vector<std::string> requested;
    for (const market::Request& request : TakeRecorded()) requested.push_back(request.target);
    EXPECT_EQ(requested, c.requested);
    const auto folder = common::PathFromText(item_folder);
    // With no file expected, the item folder must stay empty, and the name and byte checks are
    // skipped.
    if (c.named_after.empty()) {
      EXPECT_TRUE(FileNames(folder).empty());
      continue;
    }
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{file_name});
    EXPECT_EQ(app::ReadFileBytes(common::PathFromText(path)), c.bytes);
  }
}

// The full-size picture is a WebP that does not decode; its sized one does.
TEST_F(FullSizeImagesTest, AFullSizePictureThatDoesNotConvertGivesWayToTheOneAsListed) {
  // full_size is what the sized address cuts to; the routes serve a corrupt WebP there and a good
  // WebP at the sized address.
  const std::string full_size = "/img/conv/photo.jpg";
  const std::string sized = full_size + "_400x400.jpg";
  market_.Route(full_size, [](const market::Request&) {
    return market::Response::Ok(market::CorruptWebpImage(), "image/webp");
  });
  market_.Route(sized, [](const market::Request&) {
    return market::Response::Ok(market::WebpImage(), "image/webp");
  });
  // The JPEG that the sized WebP turns into, which both the main image and the description image
  // must match.
  const std::string jpeg = ConvertToJpeg(market::WebpImage()).jpeg;
  app::Settings settings{.desc_image_mode = app::DescImageMode::kAll,
                         .desc_image_failure = app::ImageFailure::kDelete,
                         .package_format = app::PackageFormat::kNotSet,
                         .listing_rules = {}};
  settings.listing_rules.full_size_images = true;
  std::string fetch_failure;
  // fetch_failure must stay empty: falling back to the sized address here is not reported as a
  // failure.
  const ImageJob job = LimitedJob(NewImageFolder("conv"), Utf8ToGbk("马克杯"), {}, &fetch_failure);
  // Drops requests made while setting up, so only the two downloads below are compared.
  TakeRecorded();

  const std::string picture =
      DownloadMainImages(Answer(Elements("item_imgs", "item_img", {Url(sized)})), job,
                         app::PackageFormat::k5X, ImageSize::kFullSize, stamps_);
  parse::RegexObject pattern;
  const std::string text = DownloadDescImages(DescImageKind::kImgTag,
                                              R"(<IMG src=""http://)" + Captured(sized) + R"("">)",
                                              settings, pattern, job);

  std::vector<std::string> requested;
  for (const market::Request& request : TakeRecorded()) requested.push_back(request.target);
  // Each download asks once for the full size, which is served but does not convert, then once for
  // the sized address; the unconvertible full size is not asked for again.
  EXPECT_EQ(requested, (std::vector<std::string>{full_size, sized, full_size, sized}));
  EXPECT_EQ(fetch_failure, "");
  EXPECT_EQ(PictureFiles(picture, job.image_folder), std::vector<std::string>{jpeg});
  // The description file is named after the sized address it came from, with .jpg for the
  // converted bytes.
  const std::string path = JoinPathText(JoinPathText(job.image_folder, Utf8ToGbk("马克杯")),
                                        common::ShortDigest(Captured(sized)) + ".jpg");
  EXPECT_EQ(text, R"(<IMG src="")" + FileUrl(path) + R"("">)");
  EXPECT_EQ(app::ReadFileBytes(common::PathFromText(path)), jpeg);
}

}  // namespace
}  // namespace convert
