#include "check/package_check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "check/file_reading.h"
#include "check/messages.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/item_record.h"
#include "convert/package_columns.h"
#include "convert/package_row.h"
#include "temp_folder.h"

using namespace common::literals;

namespace check {
namespace {

using app::PackageFormat;

constexpr PackageFormat kLayouts[] = {PackageFormat::k4X, PackageFormat::k5X};

// What the check reads of a picture: its first bytes, a JPEG's here.
const std::string kImage = "\xFF\xD8\xFF\xE0image";
// The first bytes of a lossy WebP and of an AVIF, images the listing tool does not read.
const std::string kWebp = std::string("RIFF\x24\x00\x00\x00WEBPVP8 ", 16);
const std::string kAvif = std::string(
    "\x00\x00\x00\x1C"
    "ftypavif\x00\x00\x00\x00"
    "avifmif1miaf",
    28);

// Kind and column of a problem, the column named as the layout's header names
// it (UTF-8).
struct Found {
  ProblemKind kind;
  std::string field;
  bool operator==(const Found&) const = default;
};

void PrintTo(const Found& found, std::ostream* out) {
  *out << KindName(found.kind) << " " << found.field;
}

// A package file p.csv and its image folder p/ as a run writes them.
class PackageCheckTest : public testing::Test {
 protected:
  PackageCheckTest() {
    std::filesystem::create_directories(images_ / "desc");
    for (const char* item : {"1", "2"}) {
      for (const char* name : {"d1.tbi", "d2.tbi", "desc/a.jpg", "desc/b.png"}) {
        app::WriteFileBytes(images_ / ImageOf(item, name), kImage);
      }
    }
  }

  // Each item's image files are its own, as the run names them after the item.
  static std::string ImageOf(std::string_view num_id, std::string_view name) {
    const std::size_t slash = name.rfind('/') + 1;
    return std::string(name.substr(0, slash)) + std::string(num_id) +
           std::string(name.substr(slash));
  }

  // An item as a run converts it: its pictures in the image folder, its
  // description images referred to as local files (quotes still doubled), and
  // texts that hold what the quoting has to keep.
  convert::ItemRecord Item(const std::string& num_id) const {
    const std::string desc = common::TextFromPath(images_ / "desc") + "/" + num_id;
    convert::ItemRecord item;
    item.num_id = num_id;
    item.title = "真皮手提包 单肩斜挎包"_gbk;
    item.cid = "50012010";
    item.price = "268.00";
    item.outer_id = "KD,\"2015\"|*|";
    item.picture = num_id + "d1:1:0:|;" + num_id + "d2:2:0:1627207:28320|;";
    item.description = "<p>尺寸：30×22cm，\"\"重量\"\"</p>\r<IMG src=\"\"file://"_gbk + desc +
                       "a.jpg\"\"><table background=\"\"file://" + desc +
                       "b.png\"\"><img src=\"\"http://img.example/x.jpg\"\">";
    item.wireless_desc = "<img>" + desc + "a.jpg</img><img>http://img.example/y.jpg</img>";
    return item;
  }

  static std::string Row(PackageFormat layout, const convert::ItemRecord& item) {
    return common::ReplaceAll(convert::BuildPackageRow(item, layout, "detail.tmall.com"),
                              convert::kQuotePlaceholder, "\"");
  }

  PackageCheck CheckText(const std::string& text) {
    app::WriteFileBytes(package_, text);
    return CheckPackage(package_);
  }

  app::TempFolder folder_;
  const std::filesystem::path package_ = folder_.Path() / "p.csv";
  const std::filesystem::path images_ = folder_.Path() / "p";
};

std::vector<Found> FoundIn(const PackageCheck& check) {
  std::vector<Found> found;
  for (const Problem& problem : check.problems) {
    found.push_back({problem.kind, common::GbkToUtf8(problem.field)});
  }
  return found;
}

TEST_F(PackageCheckTest, PackagesAsARunWritesThemAreClean) {
  convert::ItemRecord at_limits = Item("2");
  at_limits.title = std::string(20, 'x') + std::string(40, '\xD6');  // 60 bytes
  at_limits.price = "0.01";
  at_limits.description = std::string(kMaxDescriptionBytes - 1, 'x');
  for (const PackageFormat layout : kLayouts) {
    SCOPED_TRACE(static_cast<int>(layout));
    const PackageCheck check =
        CheckText(convert::PackageHeader(layout) + Row(layout, Item("1")) + Row(layout, at_limits));
    EXPECT_FALSE(check.read_failure);
    EXPECT_EQ(check.layout, layout);
    EXPECT_EQ(check.item_rows, 2);
    EXPECT_TRUE(check.Clean());
    for (const Problem& problem : check.problems)
      ADD_FAILURE() << common::GbkToUtf8(messages::ProblemLine(problem));
  }
}

// What a case breaks in the second item's row.
struct Fault {
  std::string name;
  std::function<void(convert::ItemRecord&)> item;
  std::function<std::string(const std::string&)> row_text;
  const char* image;
  std::optional<std::string> image_bytes;  // what the image holds instead; none: it is gone
  std::vector<Found> in4;
  std::optional<std::vector<Found>> in5;  // when it differs from 4.X
};

Fault ItemFault(std::string name, std::function<void(convert::ItemRecord&)> change,
                std::vector<Found> in4, std::optional<std::vector<Found>> in5 = std::nullopt) {
  return {std::move(name), std::move(change), nullptr,       nullptr,
          std::nullopt,    std::move(in4),    std::move(in5)};
}

Fault TextFault(std::string name, std::function<std::string(const std::string&)> change,
                std::vector<Found> in4) {
  return {std::move(name), nullptr,        std::move(change), nullptr,
          std::nullopt,    std::move(in4), std::nullopt};
}

Fault ImageFault(std::string name, const char* image, std::optional<std::string> bytes,
                 std::vector<Found> in4, std::optional<std::vector<Found>> in5 = std::nullopt) {
  return {std::move(name),  nullptr,        nullptr,       image,
          std::move(bytes), std::move(in4), std::move(in5)};
}

std::function<std::string(const std::string&)> Replaced(std::string from, std::string to) {
  return [from, to](const std::string& row) { return common::ReplaceAll(row, from, to); };
}

// One fault in the second item's row, which is row 3 of a 4.X package and row
// 5 of a 5.X one.
TEST_F(PackageCheckTest, EachFaultIsFoundInItsRowAndColumn) {
  using Record = convert::ItemRecord;
  const Found kTitleEmpty{ProblemKind::kEmptyTitle, "宝贝名称"};
  const Found kTitleLong{ProblemKind::kLongTitle, "宝贝名称"};
  const Found kDescriptionFile{ProblemKind::kLocalFileMissing, "宝贝描述"};
  const Found kDescriptionNotImage{ProblemKind::kLocalFileNotAnImage, "宝贝描述"};
  const std::string kWebPage = "<html><body>404</body></html>";
  const Found kFieldCount{ProblemKind::kFieldCount, ""};
  std::vector<Fault> faults = {
      ItemFault("empty title", [](Record& item) { item.title = ""; }, {kTitleEmpty}),
      ItemFault("title of ideographic spaces",
                [](Record& item) { item.title = "\xA1\xA1\xA1\xA1"; }, {kTitleEmpty}),
      ItemFault("title of 61 bytes", [](Record& item) { item.title = std::string(61, 'x'); },
                {kTitleLong}),
      ItemFault("title of 31 double-byte characters",
                [](Record& item) { item.title = std::string(62, '\xD6'); }, {kTitleLong}),
      ItemFault("item ID with a letter", [](Record& item) { item.num_id = "52237416345l"; },
                {{ProblemKind::kBadItemId, "宝贝编号"}, {ProblemKind::kBadItemId, "数字ID"}},
                {{{ProblemKind::kBadItemId, "数字ID"}}}),
      ItemFault("description of 25000 bytes",
                [](Record& item) { item.description = std::string(kMaxDescriptionBytes, 'x'); },
                {{ProblemKind::kLongDescription, "宝贝描述"}}),
      ItemFault("byte FF in the title", [](Record& item) { item.title += "\xFF"; },
                {{ProblemKind::kNotGbk, "宝贝名称"}}),
      ItemFault("UTF-8 text in the description",
                [](Record& item) { item.description = "<p>中</p>"; },
                {{ProblemKind::kNotGbk, "宝贝描述"}}),
      TextFault("lead byte alone at the end of a bare field",
                Replaced(",50012010,", ",5001201\xD6,"), {{ProblemKind::kNotGbk, "宝贝类目"}}),
      TextFault("comma in a bare price shifts the columns", Replaced(",268.00,", ",268,00,"),
                {kFieldCount}),
      TextFault("last field cut off",
                [](const std::string& row) { return row.substr(0, row.rfind(',')) + "\r\n"; },
                {kFieldCount}),
      ImageFault("picture gone from the image folder", "d2.tbi", std::nullopt,
                 {{ProblemKind::kPictureMissing, "新图片"}}),
      ImageFault("background image gone", "desc/b.png", std::nullopt, {kDescriptionFile}),
      ImageFault("image of both descriptions gone", "desc/a.jpg", std::nullopt, {kDescriptionFile},
                 {{kDescriptionFile, {ProblemKind::kLocalFileMissing, "无线详情"}}}),
      // The run's own empty picture, a warning; any other file that is no image is a problem.
      ImageFault("empty picture", "d2.tbi", "", {{ProblemKind::kPictureEmpty, "新图片"}}),
      ImageFault("picture that is a web page", "d2.tbi", kWebPage,
                 {{ProblemKind::kPictureNotAnImage, "新图片"}}),
      ImageFault("picture of a JPEG's first two bytes only", "d1.tbi", "\xFF\xD8",
                 {{ProblemKind::kPictureNotAnImage, "新图片"}}),
      ImageFault("empty background image", "desc/b.png", "",
                 {{ProblemKind::kLocalFileEmpty, "宝贝描述"}}),
      ImageFault("image of both descriptions a web page", "desc/a.jpg", kWebPage,
                 {kDescriptionNotImage},
                 {{kDescriptionNotImage, {ProblemKind::kLocalFileNotAnImage, "无线详情"}}}),
      ImageFault("picture that is a WebP", "d1.tbi", kWebp,
                 {{ProblemKind::kPictureUnreadFormat, "新图片"}}),
      ImageFault("picture that is an AVIF", "d2.tbi", kAvif,
                 {{ProblemKind::kPictureUnreadFormat, "新图片"}}),
      ImageFault("background image that is a WebP", "desc/b.png", kWebp,
                 {{ProblemKind::kLocalFileUnreadFormat, "宝贝描述"}}),
      ImageFault("image of both descriptions an AVIF", "desc/a.jpg", kAvif,
                 {{ProblemKind::kLocalFileUnreadFormat, "宝贝描述"}},
                 {{{ProblemKind::kLocalFileUnreadFormat, "宝贝描述"},
                   {ProblemKind::kLocalFileUnreadFormat, "无线详情"}}}),
  };
  for (const char* price : {"", "0", "0.00", "-5", "abc", "1.2.3", "12.", ".5", "1e3", " 9"}) {
    faults.push_back(ItemFault(std::string("price \"") + price + "\"",
                               [price](Record& item) { item.price = price; },
                               {{ProblemKind::kBadPrice, "宝贝价格"}}));
  }

  for (const PackageFormat layout : kLayouts) {
    const bool is4 = layout == PackageFormat::k4X;
    for (const Fault& fault : faults) {
      SCOPED_TRACE(fault.name + (is4 ? " in 4.X" : " in 5.X"));
      Record broken = Item("2");
      if (fault.item) fault.item(broken);
      std::string broken_row = Row(layout, broken);
      if (fault.row_text) broken_row = fault.row_text(broken_row);
      const std::filesystem::path image =
          fault.image != nullptr ? images_ / ImageOf("2", fault.image) : std::filesystem::path();
      if (fault.image_bytes) {
        app::WriteFileBytes(image, *fault.image_bytes);
      } else if (fault.image != nullptr) {
        ASSERT_TRUE(std::filesystem::remove(image));
      }

      const PackageCheck check =
          CheckText(convert::PackageHeader(layout) + Row(layout, Item("1")) + broken_row);

      EXPECT_EQ(FoundIn(check), !is4 && fault.in5 ? *fault.in5 : fault.in4);
      for (const Problem& problem : check.problems) {
        EXPECT_EQ(problem.row, is4 ? 3 : 5) << common::GbkToUtf8(messages::ProblemLine(problem));
        EXPECT_EQ(problem.title, broken.title);
      }
      if (fault.image != nullptr) app::WriteFileBytes(image, kImage);
    }
  }
}

// A WebP or an AVIF is an image, but not one the listing tool reads: the line
// says which it is.
TEST_F(PackageCheckTest, NamesTheFormatOfAnImageTheListingToolDoesNotRead) {
  app::WriteFileBytes(images_ / ImageOf("2", "d2.tbi"), kWebp);
  app::WriteFileBytes(images_ / ImageOf("2", "desc/b.png"), kAvif);
  const convert::ItemRecord item = Item("2");
  const PackageCheck check =
      CheckText(convert::PackageHeader(PackageFormat::k4X) + Row(PackageFormat::k4X, item));
  std::vector<std::string> lines;
  for (const Problem& problem : check.problems) lines.push_back(messages::ProblemLine(problem));
  const std::string row = "row 2 (" + item.title + "): ";
  EXPECT_EQ(lines, (std::vector<std::string>{
                       row + "picture 2d2.tbi is a WebP image, not a format the listing tool reads",
                       row + "宝贝描述: image "_gbk + common::TextFromPath(images_ / "desc") +
                           "/2b.png is an AVIF image, not a format the listing tool reads"}));
  EXPECT_FALSE(check.Clean());
}

// A header saved again in another form still tells the layout, so the rows
// are checked too.
TEST_F(PackageCheckTest, HeaderOfNeitherLayoutIsRowOne) {
  const std::string& header4 = convert::PackageHeader(PackageFormat::k4X);
  const std::string& header5 = convert::PackageHeader(PackageFormat::k5X);
  const std::string row4 = Row(PackageFormat::k4X, Item("1"));
  const std::string kNeither = "the header is neither the 4.X nor the 5.X header";
  struct Case {
    const char* name;
    std::string text;
    std::string detail;
    PackageFormat layout;
    int item_rows;
  };
  const Case cases[] = {
      {"empty file", "", "the file is empty", PackageFormat::kNotSet, 0},
      {"byte order mark", "\xEF\xBB\xBF" + header4 + row4,
       kNeither + " (the file starts with a UTF-8 byte order mark)", PackageFormat::k4X, 1},
      {"UTF-8", common::GbkToUtf8(header5), kNeither + " (it is written in UTF-8, not GBK)",
       PackageFormat::k5X, 0},
      {"LF line ends", common::ReplaceAll(header4 + row4, "\r\n", "\n"),
       kNeither + " (its lines end in LF, not CR LF)", PackageFormat::k4X, 1},
      {"a column renamed", common::ReplaceAll(header4, "宝贝价格"_gbk, "价格"_gbk) + row4, kNeither,
       PackageFormat::kNotSet, 1},
      {"5.X without its version line", header5.substr(header5.find("\r\n") + 2), kNeither,
       PackageFormat::kNotSet, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PackageCheck check = CheckText(c.text);
    EXPECT_EQ(check.layout, c.layout);
    EXPECT_EQ(check.item_rows, c.item_rows);
    ASSERT_EQ(FoundIn(check), (std::vector<Found>{{ProblemKind::kHeader, ""}}));
    EXPECT_EQ(check.problems[0].row, 1);
    EXPECT_EQ(check.problems[0].detail, c.detail);
  }
}

// Without a layout the columns mean nothing, but bytes that are not GBK still
// show where the file is broken.
TEST_F(PackageCheckTest, RowsAfterAnUnknownHeaderAreCheckedForTheirBytes) {
  const PackageCheck check = CheckText("a,b\r\nok,fine\r\n\xC0\xD0,b\xFF,\xFF\r\n");
  EXPECT_EQ(check.item_rows, 2);
  EXPECT_EQ(FoundIn(check),
            (std::vector<Found>{{ProblemKind::kHeader, ""}, {ProblemKind::kNotGbk, "field 2"}}));
  ASSERT_EQ(check.problems.size(), 2u);
  EXPECT_EQ(messages::ProblemLine(check.problems[1]),
            "row 3 (\xC0\xD0): field 2: not GBK text at byte 2: FF, and in 1 more field");
  EXPECT_EQ(messages::SummaryLine(check),
            "package of no known layout, 2 rows: 2 problems in 2 rows");
}

// An SKU's price that is not a positive number is a warning: the package
// still counts as clean, and the summary says what there is to look at.
TEST_F(PackageCheckTest, SkuPricesThatAreNotPositiveAreWarnings) {
  struct Case {
    const char* name;
    std::string sku_props;
    std::string detail;  // empty: no warning
  };
  const Case cases[] = {
      {"no SKUs", ";", ""},
      {"no SKU field", "", ""},
      {"SKUs of several properties",
       "10.00:5:A1:1627207:28320;20509:28314;12.5:0::1627207:28321;20509:28315;;", ""},
      {"a free SKU", "10.00:5:A1:100:11;0.00:3::100:12;;",
       "warning: SKU price \"0.00\" is not a positive number"},
      {"an SKU without price", ":5::100:11;;", "warning: SKU price \"\" is not a positive number"},
      {"two of three wrong", "-1:5::100:11;8:1::100:12;abc:2::100:13;;",
       "warning: SKU price \"-1\" is not a positive number, and in 1 more SKU"},
  };
  for (const PackageFormat layout : kLayouts) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (layout == PackageFormat::k4X ? " in 4.X" : " in 5.X"));
      convert::ItemRecord item = Item("2");
      item.sku_props = c.sku_props;
      const PackageCheck check =
          CheckText(convert::PackageHeader(layout) + Row(layout, Item("1")) + Row(layout, item));
      EXPECT_TRUE(check.Clean());
      EXPECT_EQ(check.Errors(), 0);
      const std::string layout_name = layout == PackageFormat::k4X ? "4.X" : "5.X";
      if (c.detail.empty()) {
        EXPECT_TRUE(check.problems.empty());
        EXPECT_EQ(messages::SummaryLine(check), layout_name + " package, 2 rows: no problems");
        continue;
      }
      EXPECT_EQ(FoundIn(check), (std::vector<Found>{{ProblemKind::kBadSkuPrice, "销售属性组合"}}));
      ASSERT_EQ(check.problems.size(), 1u);
      EXPECT_EQ(messages::ProblemLine(check.problems[0]),
                "row " + std::to_string(layout == PackageFormat::k4X ? 3 : 5) + " (" + item.title +
                    "): " + c.detail);
      EXPECT_EQ(messages::SummaryLine(check),
                layout_name + " package, 2 rows: no problems, 1 warning");
    }
  }

  // Beside errors, the warnings are counted apart and their rows are not the problems' rows.
  convert::ItemRecord both = Item("2");
  both.sku_props = "0:1::100:11;;";
  both.price = "0";
  convert::ItemRecord free_sku = Item("1");
  free_sku.sku_props = "0:1::100:11;;";
  const PackageCheck check =
      CheckText(convert::PackageHeader(PackageFormat::k4X) + Row(PackageFormat::k4X, free_sku) +
                Row(PackageFormat::k4X, both));
  EXPECT_FALSE(check.Clean());
  EXPECT_EQ(check.Errors(), 1);
  EXPECT_EQ(check.Warnings(), 2);
  EXPECT_EQ(messages::SummaryLine(check), "4.X package, 2 rows: 1 problem in 1 row, 2 warnings");
}

// A Unix socket bound at `path`, closed (the name stays) when it goes.
class BoundSocket {
 public:
  explicit BoundSocket(const std::filesystem::path& path)
      : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    EXPECT_LT(name.size(), sizeof address.sun_path) << name;
    std::memcpy(address.sun_path, name.data(), std::min(name.size(), sizeof address.sun_path - 1));
    EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
  }
  ~BoundSocket() { close(fd_); }
  BoundSocket(const BoundSocket&) = delete;
  BoundSocket& operator=(const BoundSocket&) = delete;

 private:
  int fd_;
};

// Opens the FIFO's writing end, as a program feeding it would, so that a
// check that opened the pipe for a blocking read would get past the open and
// read an end instead of waiting for ever; the test then finds the package
// read, not refused.
class FifoWriter {
 public:
  explicit FifoWriter(std::filesystem::path fifo)
      : fifo_(std::move(fifo)), writer_([this] {
          const int fd = open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
          if (fd >= 0) close(fd);
        }) {}
  // A reader of its own lets the writer's open return, if nothing else did.
  ~FifoWriter() {
    const int reader = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_.join();
    if (reader >= 0) close(reader);
  }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

 private:
  std::filesystem::path fifo_;
  std::thread writer_;
};

// Only a regular file is read: a pipe would hold the check for ever, a device
// like /dev/zero never ends, and a file over the limit is refused by its size
// before any of it is read.
TEST_F(PackageCheckTest, FileThatCannotBeAPackageIsAFailureNotAProblem) {
  const std::filesystem::path fifo = folder_.Path() / "fifo.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  const FifoWriter writer(fifo);
  const BoundSocket socket(folder_.Path() / "s");
  const std::filesystem::path sparse = folder_.Path() / "big.csv";
  app::WriteFileBytes(sparse, "");
  std::filesystem::resize_file(sparse, kMaxPackageBytes + 1);
  struct Case {
    std::filesystem::path file;
    std::string failure;
  };
  const Case cases[] = {
      {folder_.Path() / "none.csv", "no such file"},
      {images_, "it is a folder"},
      {fifo, "it is a pipe, not a file"},
      {"/dev/zero", "it is a device, not a file"},
      {"/dev/null", "it is a device, not a file"},
      {folder_.Path() / "s", "it is a socket, not a file"},
      {sparse, "it is 536870913 bytes, over the 512 MiB a package may be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const PackageCheck check = CheckPackage(c.file);
    EXPECT_EQ(check.read_failure, c.failure);
    EXPECT_FALSE(check.Clean());
    EXPECT_TRUE(check.problems.empty());
  }
}

// The rows after the limit are not read: one line says so, at the first of them.
TEST_F(PackageCheckTest, StopsAtTheRowLimit) {
  struct Case {
    std::size_t rows;
    int item_rows;
    std::vector<std::string> lines;
  };
  const std::string kUnknownHeader = "row 1: the header is neither the 4.X nor the 5.X header";
  const Case cases[] = {
      {kMaxRows, 100000, {kUnknownHeader}},
      {kMaxRows + 1,
       100000,
       {kUnknownHeader, "row 100002: the check stops after 100000 rows; the rest is not checked"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    // Short rows after a header of no layout: each is a record that holds no problem.
    std::string text = "h\r\n";
    for (std::size_t k = 0; k < c.rows; ++k) text += "r\r\n";
    const PackageCheck check = CheckText(text);
    EXPECT_EQ(check.item_rows, c.item_rows);
    std::vector<std::string> lines;
    for (const Problem& problem : check.problems) lines.push_back(messages::ProblemLine(problem));
    EXPECT_EQ(lines, c.lines);
  }
}

// A problem's line stays one line whatever the title holds, and shows enough
// of it to find the row.
TEST(ProblemLineTest, ShowsTheTitleOnOneLine) {
  const std::string thirty_one = std::string(62, '\xD6');
  struct Case {
    const char* name;
    std::string title;
    std::string line;
  };
  const Case cases[] = {
      {"whole", "短袖T恤"_gbk, "row 7 (短袖T恤): empty title"_gbk},
      {"cut between characters", "x" + thirty_one,
       "row 7 (x" + std::string(58, '\xD6') + "…): empty title"_gbk},
      {"line breaks and tabs", "a\r\nb\tc", "row 7 (a  b c): empty title"},
      {"no title", "", "row 7: empty title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Problem problem{ProblemKind::kEmptyTitle, 7, c.title, "1", "宝贝名称"_gbk,
                          messages::EmptyTitle()};
    EXPECT_EQ(messages::ProblemLine(problem), c.line);
  }
}

}  // namespace
}  // namespace check
