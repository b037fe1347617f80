// Description images against the market's image servers.
#include "convert/description_images.h"

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings/settings.h"
#include "common/digest.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/desc_image_fetch.h"
#include "convert/jpeg_conversion.h"
#include "images_fixture.h"
#include "market/image_routes.h"
#include "net/fetch_page.h"
#include "parse/regex_object.h"

namespace convert {
namespace {

using common::Utf8ToGbk;

// Images are expected under kFolder, which is kTitle with its spaces, slash and dot removed; the
// last row of kCases checks a title made only of such characters.
constexpr const char* kTitle = "春装 新款/连衣裙.2015";
constexpr const char* kFolder = "春装新款连衣裙2015";

// The log lines of worker 3 on row 2 of 7; {K} is the image's "k/count".
std::string LogLine(std::string_view code, std::string_view position) {
  // Each short code maps to one log line template. {K} is filled with the image's "k/count", so
  // "get" with "1/2" gives the download line for the first of two images.
  const std::pair<std::string_view, const char*> templates[] = {
      {"skip", " 线程：3  正在下载第:2/7 个宝贝 描述图片 {K}  非淘宝空间图片 已跳过\r\n"},
      {"get", " 线程：3  正在下载第:2/7 个宝贝 描述图片 {K}\r\n"},
      {"del", " 线程：3  第:2/7 个宝贝 描述图片 字节集为0 已经删除 {K}\r\n"},
      {"retry", " 线程：3  第:2/7 个宝贝 描述图片 字节集为0 正在重新下载 {K}\r\n"},
      {"fail", " 线程：3  第:2/7 个宝贝 描述图片 字节集为0 重新下载失败===已经删除图片 {K}\r\n"},
  };
  // The lookup is linear and takes the first name equal to `code`. Stamp() goes in front of each
  // line, as it does in the log being compared.
  for (const auto& [name, line] : templates) {
    // The template is converted to GBK before {K} is replaced. The inserted position is plain
    // ASCII, so the result is a GBK byte string like the log text itself.
    if (name == code) return Stamp() + common::ReplaceAll(Utf8ToGbk(line), "{K}", position);
  }
  // An unknown code fails the test but still returns an empty line, so the caller's comparison
  // runs and shows where the mismatch is.
  ADD_FAILURE() << "no line " << code;
  return {};
}

// "get 1/2" and the like.
std::string LogLines(const std::vector<const char*>& lines) {
  // The expected log is built by joining the lines in the order given, so a case also checks the
  // order in which the code logs.
  std::string log;
  for (const std::string_view line : lines) {
    // Each entry is split at its first space: "retry 1/1" gives the code "retry" and the position
    // "1/1".
    const auto blank = line.find(' ');
    log += LogLine(line.substr(0, blank), line.substr(blank + 1));
  }
  return log;
}

// DescCase is one row of the table run by FetchesNamesAndReferencesEachKind. The row gives the
// input text, the rewritten text, the log, the requests and the file expected after one
// DownloadDescImages call.
struct DescCase {
  const char* name;
  DescImageKind kind;
  // This is the number of requests the server must record for the row. It stays 0 for rows that
  // skip the image or never fetch it, and reaches 4 for the rows that retry a 404 page.
  int requests = 0;
  const char* image;  // the address after the host, as captured
  // {ADDR} stands for the host and image, {REF} for the image's local reference.
  const char* text;
  // This is the text after rewriting, filled with the same {ADDR} and {REF} as `text`.
  const char* expected;
  // These are codes for LogLine with their "k/count", in the order the log must show them.
  std::vector<const char*> lines;
  const char* type = nullptr;  // of the file kept; nullptr: none is kept
  // kAll fetches every address. The kMarketOnly rows check that an address without "taobao" is
  // skipped and logged as "skip".
  app::DescImageMode mode = app::DescImageMode::kAll;
  // kRetry is the default, and the row names call it "failure 3". kKeep is "failure 1" and kDelete
  // is "failure 2".
  app::ImageFailure failure = app::ImageFailure::kRetry;
  const char* fetched = nullptr;  // the target every request asked for, if not the image
  // The title is given in UTF-8 and converted to GBK before the job is built. `folder` is the item
  // folder name expected for it.
  const char* title = kTitle;
  const char* folder = kFolder;
};

// These short aliases keep the table rows readable.
constexpr DescImageKind kImgTag = DescImageKind::kImgTag;
constexpr DescImageKind kMobileImg = DescImageKind::kMobileImg;
constexpr DescImageKind kBackground = DescImageKind::kBackground;
// The doubled quotes belong to the description text itself, and the raw strings keep them literal.
// The address sits between the pairs.
constexpr const char* kImgText = R"(<p><IMG src=""http://{ADDR}"" /></p>)";
// This is what a row expects when the image is kept and its address is replaced by the local
// reference.
constexpr const char* kImgKept = R"(<p><IMG src=""{REF}"" /></p>)";
// This is what failure 2 and failure 3 leave: the address is cut out, and the quote pairs stay.
constexpr const char* kImgCut = R"(<p><IMG src="""" /></p>)";

// Each row runs in its own folder and with its own RegexObject. Rows therefore share nothing but
// the fixture's server, whose recorded requests and log are drained or measured around every call.
const DescCase kCases[] = {
    {.name = "img tag: a JPEG is fetched once and referenced by a file URL",
     .kind = kImgTag,
     .requests = 1,
     .image = market::kJpegImagePath,
     .text = R"(<IMG align=""absmiddle"" src=""http://{ADDR}"" width=""750"">)",
     .expected = R"(<IMG align=""absmiddle"" src=""{REF}"" width=""750"">)",
     .lines = {"get 1/1"},
     .type = "jpg"},
    {.name = "mobile img: a bare path, for a _.webp address too, whose WebP is a JPEG",
     .kind = kMobileImg,
     .requests = 1,
     .image = "/img/test/photo.png_.webp",
     .text = "<wapDesc><txt>x</txt><img>http://{ADDR}</img></wapDesc>",
     .expected = "<wapDesc><txt>x</txt><img>{REF}</img></wapDesc>",
     .lines = {"get 1/1"},
     .type = "jpg"},
    // Its own bytes would give a hexadecimal name and a second transfer.
    {.name = "an AVIF is named as the JPEG it is written as, after one transfer",
     .kind = kImgTag,
     .requests = 1,
     .image = "/img/test/photo.gif_.avif",
     .text = kImgText,
     .expected = kImgKept,
     .lines = {"get 1/1"},
     .type = "jpg"},
    {.name = "failure 1 keeps the address of a WebP that does not convert",
     .kind = kImgTag,
     .requests = 1,
     .image = market::kCorruptWebpImagePath,
     .text = kImgText,
     .expected = kImgText,
     .lines = {"get 1/1"},
     .failure = app::ImageFailure::kKeep},
    {.name = "failure 2 cuts out an AVIF that does not convert",
     .kind = kBackground,
     .requests = 1,
     .image = market::kCorruptAvifImagePath,
     .text = R"(<table background=""http://{ADDR}"">)",
     .expected = R"(<table background="""">)",
     .lines = {"get 1/1", "del 1/1"},
     .failure = app::ImageFailure::kDelete},
    {.name = "failure 3 tries a WebP that does not convert again, then cuts it out",
     .kind = kImgTag,
     .requests = 2,
     .image = market::kCorruptWebpImagePath,
     .text = kImgText,
     .expected = kImgCut,
     .lines = {"get 1/1", "retry 1/1"}},
    {.name = "background: a GIF",
     .kind = kBackground,
     .requests = 1,
     .image = market::kGifImagePath,
     .text = R"(<table background=""http://{ADDR}""><tr><td>x</td></tr></table>)",
     .expected = R"(<table background=""{REF}""><tr><td>x</td></tr></table>)",
     .lines = {"get 1/1"},
     .type = "gif"},
    {.name = "a BMP",
     .kind = kImgTag,
     .requests = 1,
     .image = market::kBmpImagePath,
     .text = kImgText,
     .expected = kImgKept,
     .lines = {"get 1/1"},
     .type = "bmp"},
    {.name = "a TIFF's 21-character name has FetchPage fetch it again",
     .kind = kImgTag,
     .requests = 2,
     .image = market::kTiffImagePath,
     .text = kImgText,
     .expected = kImgKept,
     .lines = {"get 1/1"},
     .type = "tiff"},
    {.name = "an HTML page without 404 is fetched twice and kept under its hex name",
     .kind = kImgTag,
     .requests = 2,
     .image = market::kHtmlImagePath,
     .text = kImgText,
     .expected = kImgKept,
     .lines = {"get 1/1"},
     .type = "3C68746D6C.JPG"},
    {.name = "404 after the first zero byte is no failure",
     .kind = kImgTag,
     .requests = 1,
     .image = market::kTrailerImagePath,
     .text = kImgText,
     .expected = kImgKept,
     .lines = {"get 1/1"},
     .type = "jpg"},
    {.name = "amp; goes from the address fetched only",
     .kind = kImgTag,
     .requests = 1,
     .image = "/img/test/photo.jpg?a=1&amp;b=2",
     .text = kImgText,
     .expected = kImgKept,
     .lines = {"get 1/1"},
     .type = "jpg",
     .fetched = "/img/test/photo.jpg?a=1&b=2"},
    {.name = "the address is replaced in any case, in links too",
     .kind = kImgTag,
     .requests = 1,
     .image = market::kJpegImagePath,
     .text = R"(<IMG src=""http://{ADDR}""><a href=""HTTP://{ADDR}"">big</a>)",
     .expected = R"(<IMG src=""{REF}""><a href=""{REF}"">big</a>)",
     .lines = {"get 1/1"},
     .type = "jpg"},
    {.name = "an address used twice: the first match replaces both, the second fetches again",
     .kind = kImgTag,
     .requests = 2,
     .image = market::kJpegImagePath,
     .text = R"(<IMG src=""http://{ADDR}""><IMG src=""http://{ADDR}"">)",
     .expected = R"(<IMG src=""{REF}""><IMG src=""{REF}"">)",
     .lines = {"get 1/2", "get 2/2"},
     .type = "jpg"},
    {.name = "mode 2 skips an address without taobao",
     .kind = kImgTag,
     .image = market::kJpegImagePath,
     .text = kImgText,
     .expected = kImgText,
     .lines = {"skip 1/1"},
     .mode = app::DescImageMode::kMarketOnly},
    {.name = "mode 2 fetches an address with taobao",
     .kind = kImgTag,
     .requests = 1,
     .image = "/img/test/photo.jpg?from=taobao",
     .text = kImgText,
     .expected = kImgKept,
     .lines = {"get 1/1"},
     .type = "jpg",
     .mode = app::DescImageMode::kMarketOnly},
    {.name = "failure 1 keeps the address of an empty body",
     .kind = kImgTag,
     .requests = 2,
     .image = market::kEmptyImagePath,
     .text = kImgText,
     .expected = kImgText,
     .lines = {"get 1/1"},
     .failure = app::ImageFailure::kKeep},
    {.name = "failure 2 cuts out the address of the placeholder",
     .kind = kImgTag,
     .requests = 1,
     .image = market::kPlaceholderImagePath,
     .text = kImgText,
     .expected = kImgCut,
     .lines = {"get 1/1", "del 1/1"},
     .failure = app::ImageFailure::kDelete},
    {.name = "failure 3 tries a 404 page again, then cuts it out of an img tag",
     .kind = kImgTag,
     .requests = 4,
     .image = market::kMissingImagePath,
     .text = kImgText,
     .expected = kImgCut,
     .lines = {"get 1/1", "retry 1/1"}},
    {.name = "failure 3 on a background: a 404 page with status 200 logs the failed retry",
     .kind = kBackground,
     .requests = 4,
     .image = market::kErrorPageImagePath,
     .text = R"(<table background=""http://{ADDR}"">)",
     .expected = R"(<table background="""">)",
     .lines = {"get 1/1", "retry 1/1", "fail 1/1"}},
    {.name = "failure 3 on a mobile img cuts out the placeholder",
     .kind = kMobileImg,
     .requests = 2,
     .image = market::kPlaceholderImagePath,
     .text = "<img>http://{ADDR}</img>",
     .expected = "<img></img>",
     .lines = {"get 1/1", "retry 1/1"}},
    {.name = "failure 3 keeps an image the retry brings",
     .kind = kImgTag,
     .requests = 3,
     .image = "/img/flaky.jpg",
     .text = kImgText,
     .expected = kImgKept,
     .lines = {"get 1/1", "retry 1/1"},
     .type = "jpg"},
    {.name = "an empty capture cuts out no other address",
     .kind = kImgTag,
     .image = market::kJpegImagePath,
     .text = R"(<IMG src=""http://""><a href=""http://{ADDR}"">x</a>)",
     .expected = R"(<IMG src=""http://""><a href=""http://{ADDR}"">x</a>)",
     .lines = {"get 1/1", "del 1/1"},
     .failure = app::ImageFailure::kDelete},
    {.name = "a title of removed characters only gives the folder 无标题",
     .kind = kImgTag,
     .requests = 1,
     .image = market::kJpegImagePath,
     .text = kImgText,
     .expected = kImgKept,
     .lines = {"get 1/1"},
     .type = "jpg",
     .title = " ./:",
     .folder = "无标题"},
};

// The template is converted to GBK first, then {ADDR} and then {REF} are replaced. The address and
// the GBK path reference are inserted as they are, so input and expected text are built the same
// way.
std::string Fill(const char* text, const std::string& address, const std::string& reference) {
  return common::ReplaceAll(common::ReplaceAll(Utf8ToGbk(text), "{ADDR}", address), "{REF}",
                            reference);
}

// A folder that was never created counts as empty, so rows that keep no file pass the empty check
// whether or not the code made the folder.
std::vector<std::string> FilesOf(const std::filesystem::path& folder) {
  return std::filesystem::exists(folder) ? FileNames(folder) : std::vector<std::string>{};
}

using DescriptionImagesTest = ImagesTest;

TEST_F(DescriptionImagesTest, FetchesNamesAndReferencesEachKind) {
  // The counter gives each row its own folder, "row1", "row2" and so on, so files left by one row
  // cannot show up in another.
  int row = 0;
  for (const DescCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string image_folder = NewImageFolder("row" + std::to_string(++row));
    const ImageJob job = Job(image_folder, Utf8ToGbk(c.title));
    // The captured form is the host and the image path without a scheme, which is what {ADDR}
    // stands for.
    const std::string captured = Captured(c.image);
    // The expected file is named from a short digest of the captured address plus the type. For
    // the amp; row the digest is taken over the text with "&amp;", not over the address that was
    // fetched. A row with no type expects no file, so the name stays empty.
    const std::string file_name = c.type ? common::ShortDigest(captured) + "." + c.type : "";
    const std::string item_folder = image_folder + "/" + Utf8ToGbk(c.folder) + "/";
    const std::string path = item_folder + file_name;
    const std::string reference = c.kind == kMobileImg ? path : "file://" + path;
    // Only the image mode and the failure choice change between rows. The package format and
    // listing rules stay neutral.
    const app::Settings settings{.desc_image_mode = c.mode,
                                 .desc_image_failure = c.failure,
                                 .package_format = app::PackageFormat::kNotSet,
                                 .listing_rules = {}};
    // The counter is zeroed before each row, so a count left by an earlier row does not carry
    // over.
    flaky_requests_ = 0;
    // Requests recorded before the call are drained and dropped, so the count below covers this
    // row's call alone.
    TakeRecorded();
    // The log is never cleared, so only the part written after this point is compared.
    const std::string log_before = LogText();
    parse::RegexObject pattern;

    EXPECT_EQ(DownloadDescImages(c.kind, Fill(c.text, captured, reference), settings, pattern, job),
              Fill(c.expected, captured, reference));

    // Example: the kPlaceholderImagePath row with kDelete expects the "get 1/1" line followed by
    // the "del 1/1" line, and nothing else.
    EXPECT_EQ(LogText().substr(log_before.size()), LogLines(c.lines));
    const auto recorded = TakeRecorded();
    // The count checks how many transfers a case takes. A TIFF takes 2 because FetchPage fetches
    // it again, and a retried 404 page takes 4.
    EXPECT_EQ(recorded.size(), static_cast<std::size_t>(c.requests));
    for (const auto& request : recorded) {
      // Every recorded request must ask for the same target. For the amp; row that target is
      // "/img/test/photo.jpg?a=1&b=2", while the text and the file name keep "&amp;".
      EXPECT_EQ(request.target, c.fetched ? c.fetched : c.image);
    }
    const auto files = FilesOf(common::PathFromText(item_folder));
    // For rows that keep nothing, the item folder must hold no file, and there are no bytes to
    // check.
    if (c.type == nullptr) {
      EXPECT_TRUE(files.empty());
      continue;
    }
    // Exactly one file must exist. The row with one address used twice makes 2 requests but still
    // leaves a single file.
    EXPECT_EQ(files, std::vector<std::string>{file_name});
    // The file must equal a fresh fetch of the same target passed through MakeReadable, so a WebP
    // or AVIF row checks the converted JPEG bytes, not the raw download. This extra request comes
    // after the count was taken, and the next row's TakeRecorded drains it.
    EXPECT_EQ(app::ReadFileBytes(common::PathFromText(path)),
              MakeReadable(net::FetchPage(Url(c.fetched ? c.fetched : c.image))).bytes);
  }
}

// An address in each form; {H} stands for the market's host and port, {REF}
// for the local reference of `image`.
struct FormCase {
  // FormCase checks one address written as https, mixed-case HTTPS, protocol-relative or http. The
  // texts are already ASCII, and {H} is replaced by the host.
  const char* name;
  DescImageKind kind;
  const char* text;
  const char* expected;
  // Each entry is a transfer kind, "component" or "page", followed by the full URL asked for. An
  // empty list means no transfer at all.
  std::vector<const char*> fetched = {};  // each transfer asked for, with its address
  std::vector<const char*> lines;
  const char* image = nullptr;  // the image kept, named after its http form; nullptr: none
  // This is the type of the kept file, used only when `image` is set.
  const char* type = nullptr;
  app::DescImageMode mode = app::DescImageMode::kAll;
  app::ImageFailure failure = app::ImageFailure::kRetry;
};

const FormCase kFormCases[] = {
    {.name = "img tag: https",
     .kind = kImgTag,
     .text = R"(<p><IMG src=""https://{H}/img/test/photo.jpg"" /></p>)",
     .expected = R"(<p><IMG src=""{REF}"" /></p>)",
     .fetched = {"component https://{H}/img/test/photo.jpg"},
     .lines = {"get 1/1"},
     .image = market::kJpegImagePath,
     .type = "jpg"},
    {.name = "img tag: mixed case HTTPS, replaced in any case, in links too",
     .kind = kImgTag,
     .text =
         R"(<IMG src=""HTTPS://{H}/img/test/photo.jpg""><a href=""https://{H}/img/test/photo.jpg"">)",
     .expected = R"(<IMG src=""{REF}""><a href=""{REF}"">)",
     .fetched = {"component https://{H}/img/test/photo.jpg"},
     .lines = {"get 1/1"},
     .image = market::kJpegImagePath,
     .type = "jpg"},
    {.name = "img tag: protocol-relative, over https",
     .kind = kImgTag,
     .text = R"(<IMG align=""absmiddle"" src=""//{H}/img/test/photo.png"" width=""750"">)",
     .expected = R"(<IMG align=""absmiddle"" src=""{REF}"" width=""750"">)",
     .fetched = {"component https://{H}/img/test/photo.png"},
     .lines = {"get 1/1"},
     .image = market::kPngImagePath,
     .type = "png"},
    {.name = "img tag: one image in two forms is one file",
     .kind = kImgTag,
     .text = R"(<IMG src=""http://{H}/img/test/photo.gif""><IMG src=""//{H}/img/test/photo.gif"">)",
     .expected = R"(<IMG src=""{REF}""><IMG src=""{REF}"">)",
     .fetched = {"component http://{H}/img/test/photo.gif",
                 "component https://{H}/img/test/photo.gif"},
     .lines = {"get 1/2", "get 2/2"},
     .image = market::kGifImagePath,
     .type = "gif"},
    {.name = "img tag: a protocol-relative address leaves the http one of its image whole",
     .kind = kImgTag,
     .text = R"(<IMG src=""//{H}/img/test/photo.gif""><a href=""http://{H}/img/test/photo.gif"">)",
     .expected = R"(<IMG src=""{REF}""><a href=""http://{H}/img/test/photo.gif"">)",
     .fetched = {"component https://{H}/img/test/photo.gif"},
     .lines = {"get 1/1"},
     .image = market::kGifImagePath,
     .type = "gif"},
    {.name = "img tag: a TIFF fetched again with FetchPage, over https too",
     .kind = kImgTag,
     .text = R"(<IMG src=""//{H}/img/test/photo.tif"">)",
     .expected = R"(<IMG src=""{REF}"">)",
     .fetched = {"component https://{H}/img/test/photo.tif", "page https://{H}/img/test/photo.tif"},
     .lines = {"get 1/1"},
     .image = market::kTiffImagePath,
     .type = "tiff"},
    {.name = "img tag: amp; goes from the https address fetched only",
     .kind = kImgTag,
     .text = R"(<IMG src=""https://{H}/img/test/photo.jpg?a=1&amp;b=2"">)",
     .expected = R"(<IMG src=""{REF}"">)",
     .fetched = {"component https://{H}/img/test/photo.jpg?a=1&b=2"},
     .lines = {"get 1/1"},
     .image = "/img/test/photo.jpg?a=1&amp;b=2",
     .type = "jpg"},
    {.name = "img tag: failure 2 cuts out an HTTPS address whole",
     .kind = kImgTag,
     .text = R"(<p><IMG src=""HTTPS://{H}/img/test/gone.jpg"" /></p>)",
     .expected = R"(<p><IMG src="""" /></p>)",
     .fetched = {"component https://{H}/img/test/gone.jpg"},
     .lines = {"get 1/1", "del 1/1"},
     .failure = app::ImageFailure::kDelete},
    {.name = "img tag: a scheme without host and path cuts out no other address",
     .kind = kImgTag,
     .text = R"(<IMG src=""https://""><a href=""https://{H}/img/test/photo.jpg"">x</a>)",
     .expected = R"(<IMG src=""https://""><a href=""https://{H}/img/test/photo.jpg"">x</a>)",
     .fetched = {"component https://", "page https://"},
     .lines = {"get 1/1", "del 1/1"},
     .failure = app::ImageFailure::kDelete},
    {.name = "mobile img: https",
     .kind = kMobileImg,
     .text = "<wapDesc><img>https://{H}/img/test/photo.png_.webp</img></wapDesc>",
     .expected = "<wapDesc><img>{REF}</img></wapDesc>",
     .fetched = {"component https://{H}/img/test/photo.png_.webp"},
     .lines = {"get 1/1"},
     .image = "/img/test/photo.png_.webp",
     .type = "jpg"},
    {.name = "mobile img: one image as mixed case HTTPS and protocol-relative",
     .kind = kMobileImg,
     .text = "<img>HTTPS://{H}/img/test/photo.jpg</img><img>//{H}/img/test/photo.jpg</img>",
     .expected = "<img>{REF}</img><img>{REF}</img>",
     .fetched = {"component https://{H}/img/test/photo.jpg",
                 "component https://{H}/img/test/photo.jpg"},
     .lines = {"get 1/2", "get 2/2"},
     .image = market::kJpegImagePath,
     .type = "jpg"},
    {.name = "mobile img: failure 3 cuts out a protocol-relative placeholder whole",
     .kind = kMobileImg,
     .text = "<img>//{H}/img/test/gone.jpg</img>",
     .expected = "<img></img>",
     .fetched = {"component https://{H}/img/test/gone.jpg",
                 "component https://{H}/img/test/gone.jpg"},
     .lines = {"get 1/1", "retry 1/1"}},
    {.name = "background: https",
     .kind = kBackground,
     .text = R"(<table background=""https://{H}/img/test/photo.gif""><tr><td>x</td></tr></table>)",
     .expected = R"(<table background=""{REF}""><tr><td>x</td></tr></table>)",
     .fetched = {"component https://{H}/img/test/photo.gif"},
     .lines = {"get 1/1"},
     .image = market::kGifImagePath,
     .type = "gif"},
    {.name = "background: one image as HTTPS and http",
     .kind = kBackground,
     .text =
         R"(<td background=""HTTPS://{H}/img/test/photo.bmp""><td background=""http://{H}/img/test/photo.bmp"">)",
     .expected = R"(<td background=""{REF}""><td background=""{REF}"">)",
     .fetched = {"component https://{H}/img/test/photo.bmp",
                 "component http://{H}/img/test/photo.bmp"},
     .lines = {"get 1/2", "get 2/2"},
     .image = market::kBmpImagePath,
     .type = "bmp"},
    {.name = "background: protocol-relative, failure 3 logs the failed retry and cuts it whole",
     .kind = kBackground,
     .text = R"(<table background=""//{H}/img/test/error.jpg"">)",
     .expected = R"(<table background="""">)",
     .fetched = {"component https://{H}/img/test/error.jpg", "page https://{H}/img/test/error.jpg",
                 "component https://{H}/img/test/error.jpg", "page https://{H}/img/test/error.jpg"},
     .lines = {"get 1/1", "retry 1/1", "fail 1/1"}},
    {.name = "mode 2 skips an https address without taobao",
     .kind = kImgTag,
     .text = R"(<IMG src=""https://{H}/img/test/photo.jpg"">)",
     .expected = R"(<IMG src=""https://{H}/img/test/photo.jpg"">)",
     .lines = {"skip 1/1"},
     .mode = app::DescImageMode::kMarketOnly},
    {.name = "mode 2 skips a protocol-relative address without taobao",
     .kind = kBackground,
     .text = R"(<td background=""//{H}/img/test/photo.jpg"">)",
     .expected = R"(<td background=""//{H}/img/test/photo.jpg"">)",
     .lines = {"skip 1/1"},
     .mode = app::DescImageMode::kMarketOnly},
    {.name = "mode 2 fetches a protocol-relative address with taobao",
     .kind = kImgTag,
     .text = R"(<IMG src=""//{H}/img/test/photo.jpg?from=taobao"">)",
     .expected = R"(<IMG src=""{REF}"">)",
     .fetched = {"component https://{H}/img/test/photo.jpg?from=taobao"},
     .lines = {"get 1/1"},
     .image = "/img/test/photo.jpg?from=taobao",
     .type = "jpg",
     .mode = app::DescImageMode::kMarketOnly},
    {.name = "mode 2 fetches an HTTPS address with taobao",
     .kind = kMobileImg,
     .text = "<img>HTTPS://{H}/img/test/photo.jpg?from=taobao</img>",
     .expected = "<img>{REF}</img>",
     .fetched = {"component https://{H}/img/test/photo.jpg?from=taobao"},
     .lines = {"get 1/1"},
     .image = "/img/test/photo.jpg?from=taobao",
     .type = "jpg",
     .mode = app::DescImageMode::kMarketOnly},
};

TEST_F(DescriptionImagesTest, FetchesEachAddressFormAndNamesItAsItsHttpForm) {
  // The captured form of an empty path is the host alone, which fills {H}.
  const std::string host = Captured("");
  int row = 0;
  for (const FormCase& c : kFormCases) {
    SCOPED_TRACE(c.name);
    const std::string image_folder = NewImageFolder("form" + std::to_string(++row));
    // This job's transfers are read back with TakeFetched, which gives the transfer kind and full
    // URL, not just the request target.
    const ImageJob job = WatchedJob(image_folder, Utf8ToGbk(kTitle));
    const std::string item_folder = image_folder + "/" + Utf8ToGbk(kFolder) + "/";
    // With no image, the name is empty and the reference points at the bare item folder. The texts
    // of those rows hold no {REF}.
    const std::string file_name =
        c.image ? common::ShortDigest(Captured(c.image)) + "." + c.type : "";
    const std::string reference =
        c.kind == kMobileImg ? item_folder + file_name : "file://" + item_folder + file_name;
    const app::Settings settings{.desc_image_mode = c.mode,
                                 .desc_image_failure = c.failure,
                                 .package_format = app::PackageFormat::kNotSet,
                                 .listing_rules = {}};
    // No GBK conversion is needed here, because these texts are ASCII and GBK leaves ASCII
    // unchanged.
    const auto fill = [&](const char* text) {
      return common::ReplaceAll(common::ReplaceAll(text, "{H}", host), "{REF}", reference);
    };
    // Transfers made before the call are drained, so the comparison below covers this row alone.
    TakeFetched();
    const std::string log_before = LogText();
    parse::RegexObject pattern;

    EXPECT_EQ(DownloadDescImages(c.kind, fill(c.text), settings, pattern, job), fill(c.expected));

    std::vector<std::string> fetched;
    // The expected transfers are filled with the same host. A mode 2 skip row lists none, so it
    // expects no transfer at all.
    for (const char* transfer : c.fetched) fetched.push_back(fill(transfer));
    // The comparison is ordered. For the protocol-relative background row it expects a component
    // transfer and then a page transfer, twice over, for the first attempt and the retry.
    EXPECT_EQ(TakeFetched(), fetched);
    EXPECT_EQ(LogText().substr(log_before.size()), LogLines(c.lines));
    const auto files = FilesOf(common::PathFromText(item_folder));
    // When `image` is unset, no file may be left, whether the address was skipped, cut out or
    // kept.
    EXPECT_EQ(files, c.image ? std::vector<std::string>{file_name} : std::vector<std::string>{});
  }
}

TEST_F(DescriptionImagesTest, RunsTheThreeKindsInOrderOnlyWhenAsked) {
  const std::string jpeg = Captured(market::kJpegImagePath);
  const std::string png = Captured(market::kPngImagePath);
  const std::string gif = Captured(market::kGifImagePath);
  // The description holds a background GIF followed by an img JPEG. The wireless text holds a
  // mobile PNG, so all three kinds run in one call.
  const DescriptionTexts texts{.description = R"(<table background=""http://)" + gif +
                                              R"(""><IMG src=""http://)" + jpeg + R"(""></table>)",
                               .wireless_desc = "<img>http://" + png + "</img>"};
  // kOff must leave everything as it is. kAll must rewrite both texts.
  for (const auto mode : {app::DescImageMode::kOff, app::DescImageMode::kAll}) {
    const bool off = mode == app::DescImageMode::kOff;
    SCOPED_TRACE(off ? "off" : "all");
    const std::string image_folder = NewImageFolder(off ? "off" : "all");
    const ImageJob job = Job(image_folder, Utf8ToGbk(kTitle));
    const std::string log_before = LogText();
    parse::RegexObject pattern;
    // Requests are drained after the log mark and before the call, so `targets` holds only this
    // call's requests.
    TakeRecorded();

    const DescriptionTexts rewritten =
        DownloadDescriptionImages(texts,
                                  {.desc_image_mode = mode,
                                   .desc_image_failure = app::ImageFailure::kRetry,
                                   .package_format = app::PackageFormat::kNotSet,
                                   .listing_rules = {}},
                                  pattern, job);

    std::vector<std::string> targets;
    for (const auto& request : TakeRecorded()) targets.push_back(request.target);
    // With the mode off, nothing may change: the texts, the request list and the whole log must
    // stay exactly as they were.
    if (off) {
      EXPECT_EQ(rewritten.description, texts.description);
      EXPECT_EQ(rewritten.wireless_desc, texts.wireless_desc);
      EXPECT_TRUE(targets.empty());
      EXPECT_EQ(LogText(), log_before);
      continue;
    }
    const std::string item_folder = image_folder + "/" + Utf8ToGbk(kFolder) + "/";
    // The expected local path is the item folder plus the digest of the captured address and the
    // type.
    const auto local = [&](const std::string& captured, const char* type) {
      return item_folder + common::ShortDigest(captured) + "." + type;
    };
    // The background is rewritten to a file URL in place, ahead of the img tag, so both
    // replacements leave the table's layout as it was.
    EXPECT_EQ(rewritten.description, R"(<table background=""file://)" + local(gif, "gif") +
                                         R"(""><IMG src=""file://)" + local(jpeg, "jpg") +
                                         R"(""></table>)");
    EXPECT_EQ(rewritten.wireless_desc, "<img>" + local(png, "png") + "</img>");
    // The order is fixed: img tags first, then the mobile img, then backgrounds. The GIF comes
    // last even though it is first in the description text.
    EXPECT_EQ(targets, (std::vector<std::string>{market::kJpegImagePath, market::kPngImagePath,
                                                 market::kGifImagePath}));
  }
}

TEST_F(DescriptionImagesTest, AnImageThatDoesNotComeWholeFails) {
  // Each case fetches one image under limits that keep it from arriving whole.
  struct Case {
    const char* name;
    const char* path;
    ImageLimits limits;
  };
  // A 10-byte limit stops a whole JPEG. kCutImagePath ends early. kTrickleImagePath sends too
  // slowly to finish within 1 second.
  const Case cases[] = {
      {"over its limit", market::kJpegImagePath, {.max_bytes = 10}},
      // The page transfer keeps what came, and still fails.
      {"cut short", kCutImagePath, {}},
      {"a trickle past its deadline", kTrickleImagePath, {.deadline_seconds = 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageJob job = LimitedJob(NewImageFolder(c.name), Utf8ToGbk(kTitle), c.limits, nullptr);
    // FetchDescImage is called directly with the fixture's gate and the job's fetchers. Only the
    // `failed` flag is checked.
    EXPECT_TRUE(FetchDescImage(Captured(c.path), gate_, job.fetchers).failed);
  }
}

TEST_F(DescriptionImagesTest, StopEndsTheDownloadsAndWritesNothing) {
  const std::string text = R"(<IMG src=""http://)" + Captured(kHeldImagePath) +
                           R"(""><IMG src=""http://)" + Captured(market::kJpegImagePath) + R"("">)";
  // The default failure choice, kRetry, is used here, so without a stop the held image would be
  // fetched again.
  const app::Settings settings{.desc_image_mode = app::DescImageMode::kAll,
                               .desc_image_failure = app::ImageFailure::kRetry,
                               .package_format = app::PackageFormat::kNotSet,
                               .listing_rules = {}};
  {
    SCOPED_TRACE("stopped before the first image");
    // The gate is stopped before the call, so the text must come back unchanged with no request
    // and no log line at all.
    RunGate stopped;
    stopped.Stop();
    const ImageJob job = Job(NewImageFolder("before"), Utf8ToGbk(kTitle), stopped);
    const std::string log_before = LogText();
    parse::RegexObject pattern;
    EXPECT_EQ(DownloadDescImages(kImgTag, text, settings, pattern, job), text);
    EXPECT_TRUE(TakeRecorded().empty());
    EXPECT_EQ(LogText(), log_before);
  }
  {
    // The held image's empty answer would be fetched again and retried, were it not stopped.
    SCOPED_TRACE("stopped while an image is on its way");
    // The download runs on a worker thread while this thread waits for the held request, stops the
    // gate and joins. Only then are the requests, the log and the folder read.
    RunGate gate;
    const ImageJob job = Job(NewImageFolder("during"), Utf8ToGbk(kTitle), gate);
    const std::string log_before = LogText();
    std::jthread worker([&] {
      // The worker has its own RegexObject, so nothing is shared with the test thread except the
      // job and its gate.
      parse::RegexObject pattern;
      DownloadDescImages(kImgTag, text, settings, pattern, job);
    });
    // WaitForHeldRequest blocks until the first image's request is on its way, so Stop lands
    // during that transfer and not before or after it.
    WaitForHeldRequest();
    gate.Stop();
    // Joining before reading ensures the worker has returned and can write nothing after the
    // checks.
    worker.join();
    const auto recorded = TakeRecorded();
    // Only the held image may be requested. The second image, the JPEG, must never be reached.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].target, kHeldImagePath);
    // Only the first image's "get 1/2" line may be logged; no retry or deletion line may follow.
    EXPECT_EQ(LogText().substr(log_before.size()), LogLines({"get 1/2"}));
    // After the stop, no file may be written into the item folder.
    EXPECT_TRUE(FilesOf(common::PathFromText(job.image_folder + "/" + Utf8ToGbk(kFolder))).empty());
  }
}

}  // namespace
}  // namespace convert
