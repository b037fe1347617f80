// Main and sales-attribute images against the market's image servers.
#include "convert/main_images.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/digest.h"
#include "common/encoding.h"
#include "convert/picture_format.h"
#include "images_fixture.h"
#include "market/image_routes.h"
#include "market/picture_encoding.h"
#include "market/sample_images.h"
#include "net/fetch_page.h"

using namespace common::literals;

namespace convert {
namespace {

using common::Utf8ToGbk;

const std::string kTitle = "春装新款 连衣裙"_gbk;

// Builds an answer's image list, numbering ids from 1 and giving properties only to the first
// properties.size() entries. For instance, ("item_imgs", "item_img", {u}) gives
// <item_imgs><item_img><id>1</id><url>u</url></item_img></item_imgs>.
std::string ImageElements(const char* list, const char* element,
                          const std::vector<std::string>& urls,
                          const std::vector<std::string>& properties = {}) {
  std::string xml = std::string("<") + list + ">";
  for (std::size_t i = 0; i < urls.size(); ++i) {
    xml += std::string("<") + element + "><id>" + std::to_string(i + 1) + "</id>";
    if (i < properties.size()) xml += "<properties>" + properties[i] + "</properties>";
    xml += "<url>" + urls[i] + "</url></" + element + ">";
  }
  return xml + "</" + list + ">";
}

// The image names a fresh sequence gives under the fixture's clock, in order.
std::string NameDigest(int index, const ImageJob& job) {
  // Under the fixture's clock every name falls in one millisecond. So the name at index k of a
  // fresh sequence is the MD5 of that millisecond count plus k, followed by the title and the item
  // ID: with a base of 1700 and index 2 it hashes "1702" and then both.
  const std::int64_t base = std::stoll(common::MillisecondStamp(common::Clock::Current().Now()));
  return common::Md5Hex(std::to_string(base + index) + job.title + job.num_id);
}

// Builds one group's expected log: a start line naming row kRow of kTotal, one line per image
// counted k/count, and a finish line. Each line is stamped and ends in CRLF, all in GBK.
std::string GroupLog(const char* what, int count) {
  const std::string item = std::to_string(kRow) + "/" + std::to_string(kTotal);
  std::string log = Stamp() + "  开始下载 第："_gbk + item + "  个宝贝   "_gbk + Utf8ToGbk(what) +
                    "！"_gbk + "\r\n";
  for (int k = 1; k <= count; ++k) {
    log += Stamp() + "  正在下载 第："_gbk + std::to_string(k) + "/" + std::to_string(count) +
           "  张 "_gbk + Utf8ToGbk(what) + "... \r\n";
  }
  return log + Stamp() + "  下载完毕 第："_gbk + item + "  个宝贝   "_gbk + Utf8ToGbk(what) +
         "！"_gbk + "\r\n";
}

using MainImagesTest = ImagesTest;

// Main entries list the name, main_layout and the image's position; sales-attribute entries list
// the name, sales_layout and the property pair. The main layout follows the package_format
// argument, while the sales layout follows the radio button, which is why the third case pairs :1:
// with :1:0:.
TEST_F(MainImagesTest, NamesWritesAndListsImagesInBothLayouts) {
  struct Case {
    const char* name;
    app::PackageFormat package_format;
    app::OptionRadioButton radio;  // as the window shows it, saved or not
    const char* main_layout;
    const char* sales_layout;
  };
  const Case cases[] = {
      {"5.X", app::PackageFormat::k5X, app::OptionRadioButton::kFormat5, ":1:", ":2:0:"},
      {"4.X", app::PackageFormat::k4X, app::OptionRadioButton::kFormat4, ":0:", ":1:0:"},
      {"4.X chosen but not saved: sales-attribute entries follow the button",
       app::PackageFormat::k5X, app::OptionRadioButton::kFormat4, ":1:", ":1:0:"},
  };
  const std::vector<std::string> main_urls = {
      Url(market::kJpegImagePath), Url(market::kPngImagePath), Url(market::kGifImagePath)};
  const std::vector<std::string> prop_urls = {Url(market::kBmpImagePath),
                                              Url(market::kTiffImagePath)};
  const std::vector<std::string> properties = {"1627207:28320", "1627207:28341"};
  const parse::XmlDocument answer =
      Answer(ImageElements("item_imgs", "item_img", main_urls) +
             ImageElements("prop_imgs", "prop_img", prop_urls, properties));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRadio(c.radio);
    // A new image folder per case keeps each case's file count to its own five.
    const ImageJob job = Job(NewImageFolder(c.name), kTitle);
    const std::string log_before = LogText();
    // One sequence serves both calls, so the sales-attribute names continue at indexes 3 and 4,
    // after the three main images.
    StampSequence stamps;

    // Each download returns its listing, and the two are joined into one picture field.
    std::string picture =
        DownloadMainImages(answer, job, c.package_format, ImageSize::kAsListed, stamps);
    picture += DownloadSalesAttributeImages(answer, job, Options(), ImageSize::kAsListed, stamps);

    std::string expected;
    for (int k = 1; k <= 3; ++k) {
      expected += NameDigest(k - 1, job) + c.main_layout + std::to_string(k - 1) + ":|;";
    }
    for (int k = 1; k <= 2; ++k) {
      expected += NameDigest(k + 2, job) + c.sales_layout + properties[k - 1] + "|;";
    }
    EXPECT_EQ(picture, expected);
    // Only the log written during this case is compared, measured from the length it had before.
    EXPECT_EQ(LogText().substr(log_before.size()),
              GroupLog("宝贝主图数据", 3) + GroupLog("销售属性图片数据", 2));

    // Five distinct files, although every name was taken in the same millisecond.
    const auto folder = common::PathFromText(job.image_folder);
    EXPECT_EQ(FileNames(folder).size(), 5u);
    for (int index = 0; index < 5; ++index) {
      const std::string& url = index < 3 ? main_urls[index] : prop_urls[index - 3];
      // Each file is named by its digest plus .tbi and holds exactly the bytes that a plain fetch
      // of its address gives.
      EXPECT_EQ(app::ReadFileBytes(folder / (NameDigest(index, job) + ".tbi")), net::FetchPage(url))
          << url;
    }
  }
}

// The answer may write an address as http, as https in any letter case, or protocol-relative. The
// last two are fetched as lowercase https, and the names and listing are the same whatever the
// form.
TEST_F(MainImagesTest, FetchesEachAddressFormAndNamesItAsItsHttpForm) {
  struct Form {
    const char* name;
    const char* scheme;  // as the answer writes it
    const char* path;
    const char* fetched_scheme;
  };
  const Form forms[] = {
      {"http", "http://", market::kJpegImagePath, "http://"},
      {"https", "https://", market::kPngImagePath, "https://"},
      {"mixed case HTTPS", "HTTPS://", market::kGifImagePath, "https://"},
      {"protocol-relative", "//", market::kBmpImagePath, "https://"},
  };
  std::vector<std::string> urls;
  std::vector<std::string> properties;
  for (const Form& form : forms) {
    urls.push_back(form.scheme + Captured(form.path));
    // Gives each image its own property pair: after the first push the size is 1, giving
    // 1627207:28321, up to 28324 for the fourth.
    properties.push_back("1627207:2832" + std::to_string(urls.size()));
  }
  const parse::XmlDocument answer =
      Answer(ImageElements("item_imgs", "item_img", urls) +
             ImageElements("prop_imgs", "prop_img", urls, properties));
  CheckRadio(app::OptionRadioButton::kFormat5);
  const ImageJob job = WatchedJob(NewImageFolder("forms"), kTitle);
  const std::string log_before = LogText();
  StampSequence stamps;
  // Drains earlier records, so the later TakeFetched holds only this test's requests.
  TakeFetched();

  std::string picture =
      DownloadMainImages(answer, job, app::PackageFormat::k5X, ImageSize::kAsListed, stamps);
  picture += DownloadSalesAttributeImages(answer, job, Options(), ImageSize::kAsListed, stamps);

  const std::size_t count = std::size(forms);
  std::string expected;
  std::vector<std::string> fetched;
  for (std::size_t k = 0; k < count; ++k) {
    expected += NameDigest(static_cast<int>(k), job) + ":1:" + std::to_string(k) + ":|;";
  }
  for (std::size_t k = 0; k < count; ++k) {
    expected += NameDigest(static_cast<int>(count + k), job) + ":2:0:" + properties[k] + "|;";
  }
  // The same four addresses are fetched twice, the main group first, each in the answer's order.
  for (int group = 0; group < 2; ++group) {
    for (const Form& form : forms) {
      fetched.push_back("page " + (form.fetched_scheme + Captured(form.path)));
    }
  }
  EXPECT_EQ(picture, expected);
  EXPECT_EQ(TakeFetched(), fetched);
  EXPECT_EQ(LogText().substr(log_before.size()),
            GroupLog("宝贝主图数据", 4) + GroupLog("销售属性图片数据", 4));
  const auto folder = common::PathFromText(job.image_folder);
  EXPECT_EQ(FileNames(folder).size(), 2 * count);
  for (std::size_t index = 0; index < 2 * count; ++index) {
    const Form& form = forms[index % count];
    SCOPED_TRACE(form.name);
    // Whatever scheme was written, the file holds what the plain test address serves.
    EXPECT_EQ(app::ReadFileBytes(folder / (NameDigest(static_cast<int>(index), job) + ".tbi")),
              net::FetchPage(Url(form.path)));
  }
}

// Empty, missing, placeholder and error-page answers, and an entry with no address, are each still
// written to a file and listed in position. The entry with no address leaves an empty file.
TEST_F(MainImagesTest, WritesWhateverCameBackAndListsItAll) {
  const std::vector<std::string> urls = {
      Url(market::kEmptyImagePath), Url(market::kMissingImagePath),
      Url(market::kPlaceholderImagePath), Url(market::kErrorPageImagePath),
      ""};  // the last image has no address
  const parse::XmlDocument answer = Answer(ImageElements("item_imgs", "item_img", urls));
  const ImageJob job = Job(NewImageFolder("failures"), kTitle);
  StampSequence stamps;

  const std::string picture =
      DownloadMainImages(answer, job, app::PackageFormat::k5X, ImageSize::kAsListed, stamps);

  std::string expected;
  for (int k = 1; k <= 5; ++k) {
    expected += NameDigest(k - 1, job) + ":1:" + std::to_string(k - 1) + ":|;";
  }
  EXPECT_EQ(picture, expected);
  const auto folder = common::PathFromText(job.image_folder);
  EXPECT_EQ(FileNames(folder).size(), 5u);
  for (int index = 0; index < 5; ++index) {
    SCOPED_TRACE(urls[index]);
    const std::string bytes = app::ReadFileBytes(folder / (NameDigest(index, job) + ".tbi"));
    EXPECT_EQ(bytes, urls[index].empty() ? "" : net::FetchPage(urls[index]));
  }
}

// An image rejected for size, for truncation or for a failed WebP or AVIF decode leaves no file,
// yet keeps its place and name in the listing. Its reason goes to the job's failure text, prefixed
// by the group and its position, 1/2 here. With max_bytes at 10, the sample JPEG is refused.
TEST_F(MainImagesTest, AnImageNotWholeOrNotConvertedIsNotWrittenAndSaysWhy) {
  struct Case {
    const char* name;
    const char* path;
    ImageLimits limits;
    const char* why;
  };
  const Case cases[] = {
      {"over its limit",
       market::kJpegImagePath,
       {.max_bytes = 10},
       "too large: more than 10 bytes"},
      {"cut short", kCutImagePath, {}, "truncated: 100 of 1000 bytes"},
      {"a WebP that does not decode",
       market::kCorruptWebpImagePath,
       {},
       "the WebP picture was not converted to JPEG: its pixels do not decode"},
      {"an AVIF that does not decode",
       market::kCorruptAvifImagePath,
       {},
       "the AVIF picture was not converted to JPEG: its pixels do not decode (Truncated data)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The next image comes whole (empty) and is written as ever.
    const parse::XmlDocument answer =
        Answer(ImageElements("item_imgs", "item_img", {Url(c.path), Url(market::kEmptyImagePath)}));
    std::string fetch_failure;
    const ImageJob job = LimitedJob(NewImageFolder(c.name), kTitle, c.limits, &fetch_failure);
    StampSequence stamps;

    const std::string picture =
        DownloadMainImages(answer, job, app::PackageFormat::k5X, ImageSize::kAsListed, stamps);

    EXPECT_EQ(fetch_failure, "宝贝主图数据 1/2："_gbk + c.why);
    // The unwritten image uses name index 0, so the written one is index 1.
    EXPECT_EQ(picture, NameDigest(0, job) + ":1:0:|;" + NameDigest(1, job) + ":1:1:|;");
    EXPECT_EQ(FileNames(common::PathFromText(job.image_folder)),
              std::vector<std::string>{NameDigest(1, job) + ".tbi"});
  }
}

// By their bytes: a WebP at an address ending in ".jpg" is converted, a JPEG
// at one ending in ".webp" is not.
TEST_F(MainImagesTest, WritesWebpAndAvifAsJpeg) {
  // The content type and the address ending both claim the opposite of the bytes, so only the
  // bytes can decide whether to convert.
  market_.Route("/img/conv/webp-bytes.jpg", [](const market::Request&) {
    return market::Response::Ok(market::WebpImage(), "image/jpeg");
  });
  market_.Route("/img/conv/jpeg-bytes.webp", [](const market::Request&) {
    return market::Response::Ok(market::JpegImage(), "image/webp");
  });
  // These two addresses are expected to arrive as WebP and AVIF, since the checks below treat both
  // as converted.
  const std::string webp = std::string(market::kJpegImagePath) + "_.webp";
  const std::string avif = std::string(market::kPngImagePath) + "_.avif";
  struct Image {
    std::string path;
    std::optional<std::string> as_came;  // the bytes written when they are not converted
  };
  const Image main[] = {{webp, std::nullopt},
                        {"/img/conv/webp-bytes.jpg", std::nullopt},
                        {"/img/conv/jpeg-bytes.webp", market::JpegImage()}};
  const Image sales[] = {{avif, std::nullopt}, {market::kGifImagePath, market::GifImage()}};
  std::vector<std::string> main_urls;
  std::vector<std::string> sales_urls;
  for (const Image& image : main) main_urls.push_back(Url(image.path));
  for (const Image& image : sales) sales_urls.push_back(Url(image.path));
  const parse::XmlDocument answer = Answer(
      ImageElements("item_imgs", "item_img", main_urls) +
      ImageElements("prop_imgs", "prop_img", sales_urls, {"1627207:28320", "1627207:28341"}));
  std::string fetch_failure;
  const ImageJob job = LimitedJob(NewImageFolder("converted"), kTitle, {}, &fetch_failure);
  StampSequence stamps;

  DownloadMainImages(answer, job, app::PackageFormat::k5X, ImageSize::kAsListed, stamps);
  DownloadSalesAttributeImages(answer, job, Options(), ImageSize::kAsListed, stamps);

  // No image here fails, so no reason is reported.
  EXPECT_EQ(fetch_failure, "");
  const auto folder = common::PathFromText(job.image_folder);
  int index = 0;
  // One running index covers both groups, matching the single sequence the two calls shared.
  for (const auto& group : {std::span<const Image>(main), std::span<const Image>(sales)}) {
    for (const Image& image : group) {
      SCOPED_TRACE(image.path);
      const std::string bytes = app::ReadFileBytes(folder / (NameDigest(index++, job) + ".tbi"));
      if (image.as_came) {
        EXPECT_EQ(bytes, *image.as_came);
        continue;
      }
      // A converted picture must be a JPEG by its bytes and decode to 2 by 2 pixels.
      EXPECT_EQ(PictureFormatOf(bytes), PictureFormat::kJpeg);
      const std::optional<market::Pixels> pixels = market::DecodeJpeg(bytes);
      ASSERT_TRUE(pixels);
      EXPECT_EQ(pixels->width, 2);
      EXPECT_EQ(pixels->height, 2);
    }
  }
}

// Without a StampSequence argument, names come from one process-wide sequence. A sequence
// restarting at 0 for each call would give both calls the same two names and leave only 2 files.
TEST_F(MainImagesTest, TakesNamesFromTheProcessWideSequenceByDefault) {
  const parse::XmlDocument answer = Answer(ImageElements(
      "item_imgs", "item_img", {Url(market::kJpegImagePath), Url(market::kJpegImagePath)}));
  const ImageJob job = Job(NewImageFolder("default"), kTitle);

  // Two items' worth of images with one title and ID, all in one millisecond.
  const std::string first =
      DownloadMainImages(answer, job, app::PackageFormat::k5X, ImageSize::kAsListed);
  const std::string second =
      DownloadMainImages(answer, job, app::PackageFormat::k5X, ImageSize::kAsListed);

  EXPECT_NE(first, second);
  EXPECT_EQ(FileNames(common::PathFromText(job.image_folder)).size(), 4u);
}

// A stop given before the first image yields empty listings, no requests, no files and no log
// lines.
TEST_F(MainImagesTest, StopEndsTheDownloadsAndWritesNothing) {
  const parse::XmlDocument answer = Answer(
      ImageElements("item_imgs", "item_img", {Url(kHeldImagePath), Url(market::kJpegImagePath)}) +
      ImageElements("prop_imgs", "prop_img", {Url(market::kJpegImagePath)}, {"1627207:28320"}));

  {
    SCOPED_TRACE("stopped before the first image");
    RunGate stopped;
    stopped.Stop();
    const ImageJob job = Job(NewImageFolder("before"), kTitle, stopped);
    const std::string log_before = LogText();
    EXPECT_EQ(
        DownloadMainImages(answer, job, app::PackageFormat::k5X, ImageSize::kAsListed, stamps_),
        "");
    EXPECT_EQ(DownloadSalesAttributeImages(answer, job, Options(), ImageSize::kAsListed, stamps_),
              "");
    EXPECT_TRUE(TakeRecorded().empty());
    EXPECT_TRUE(FileNames(common::PathFromText(job.image_folder)).empty());
    EXPECT_EQ(LogText(), log_before);
  }
  {
    SCOPED_TRACE("stopped while an image is on its way");
    RunGate gate;
    const ImageJob job = Job(NewImageFolder("during"), kTitle, gate);
    std::jthread worker([&] {
      DownloadMainImages(answer, job, app::PackageFormat::k5X, ImageSize::kAsListed, stamps_);
    });
    // The first image's request is held until it has been seen, so the stop lands while that fetch
    // is under way.
    WaitForHeldRequest();
    gate.Stop();
    worker.join();
    const auto recorded = TakeRecorded();
    // Only the held request was made: the second image was never asked for, and the held one was
    // not written.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].Path(), kHeldImagePath);
    EXPECT_TRUE(FileNames(common::PathFromText(job.image_folder)).empty());
  }
}

}  // namespace
}  // namespace convert
