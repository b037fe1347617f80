#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/listing_rules.h"
#include "app/settings/settings.h"

// Reads a written data package back and says, row by row, what would make
// 淘宝助理 refuse or mis-read it when it imports the package.
//
//   check::PackageCheck check = check::CheckPackage(path);
//   if (check.read_failure) ...           // the file could not be read at all
//   for (const check::Problem& problem : check.problems)
//     show(check::messages::ProblemLine(problem));
//   show(check::messages::SummaryLine(check));
//
// The package is the CSV file and, beside it, its image folder: the file's
// path without the extension (app::OutputTargetOf), as a run names it. A
// package whose run named its description images in an import folder (the
// folder it is copied into on the Windows machine that imports it) is
// checked with that folder: its references are looked up in the image
// folder here.
namespace check {

enum class ProblemKind {
  kHeader,             // neither the 4.X nor the 5.X header
  kFieldCount,         // not the 46, 49 or 63 fields of a 4.X, 5.X or 5.X (Unicode) row
  kNotGbk,             // bytes that are not GBK text
  kPictureMissing,     // a picture entry whose .tbi file is not in the image folder
  kPictureEmpty,       // a warning: the empty .tbi file a run leaves when a download failed
  kPictureNotAnImage,  // a .tbi file that is no JPEG, PNG, GIF, WebP or AVIF
  // A .tbi file that is a WebP or an AVIF, formats the listing tool does not read.
  kPictureUnreadFormat,
  kLocalFileMissing,     // a local file the description or mobile description refers to
  kLocalFileEmpty,       // such a file that is empty, which a run never writes
  kLocalFileNotAnImage,  // such a file that is no JPEG, PNG, GIF, WebP or AVIF
  // Such a file that is a WebP or an AVIF.
  kLocalFileUnreadFormat,
  // A warning: such a file named by a Windows path, which is on the import
  // machine and not here; with an import folder, one outside its package folder.
  kLocalFileElsewhere,
  kEmptyTitle,
  kLongTitle,        // over kMaxTitleBytes
  kBadPrice,         // not a positive decimal number
  kLongDescription,  // kMaxDescriptionBytes or more
  kBadItemId,        // an item ID that is not a number
  kBadSkuPrice,      // a warning: an SKU's price that is not a positive decimal number
  kTooManyRows,      // the rows after kMaxRows, which are not checked
};

// What --format json and scripts call the kind: "header", "field_count", ...
std::string_view KindName(ProblemKind kind);

// A warning is worth a look but does not keep the package from importing: the
// listing tool reads the row, and only the marketplace may turn down the SKU.
bool IsWarning(ProblemKind kind);

// 淘宝助理 takes titles of 30 double-byte characters: 60 bytes of GBK.
inline constexpr std::size_t kMaxTitleBytes = app::kTitleLimitBytes;

// The open platform documents the description of taobao.item.add (the call the
// listing tool's upload makes) as "字数要大于5个字符，小于25000个字符". Counted
// in GBK bytes, as the title's limit counts its characters, so no description
// this check lets pass is refused, whichever way the platform counts.
inline constexpr std::size_t kMaxDescriptionBytes = 25000;

// Far more rows than a package of one list holds; the check reads no more,
// so that its report and its memory stay bounded.
inline constexpr std::size_t kMaxRows = 100000;

struct Problem {
  ProblemKind kind = ProblemKind::kHeader;
  // The record's number in the file, header lines counted: a spreadsheet's
  // row number. The first item is row 2 of a 4.X package and row 4 of a 5.X one.
  int row = 0;
  std::string title;    // the row's title (GBK), empty for the header
  std::string item_id;  // the row's item ID (GBK) when its fields line up with the layout's
  std::string field;    // the column's name in the layout's header (GBK), empty for the whole row
  std::string detail;   // what is wrong, one line (GBK)
};

struct PackageCheck {
  // Why the file could not be read (GBK); nothing else is set then.
  std::optional<std::string> read_failure;
  // The layout the rows were read by (k5XUnicode for a UTF-16LE file, read as
  // the listing tool reads it): the header's, also when the header is
  // in a form the listing tool does not take (a header problem says which);
  // kNotSet when it is neither layout's.
  app::PackageFormat layout = app::PackageFormat::kNotSet;
  int item_rows = 0;              // the records after the header
  std::vector<Problem> problems;  // warnings among them; in the order of the file

  // Nothing but warnings, if that.
  bool Clean() const { return !read_failure && Errors() == 0; }
  int Errors() const;            // the problems that are not warnings
  int Warnings() const;          // the problems that are
  int RowsWithProblems() const;  // with an error
};

// Reads the package file whole, once (a regular file of at most
// kMaxPackageBytes; anything else is a read failure), and checks the header,
// then each of its first kMaxRows rows: its fields (count and GBK bytes),
// title, price, SKU prices, description size, item IDs, and that every picture
// and local description image it names is there and is an image. In time
// linear in the file's size, plus one look at the first bytes of each file
// named; in memory about the file's size. `import_folder`, as
// app::ParseImportFolder gives it (GBK), maps the references into it back to
// the image folder; without it, or outside it, a Windows path is a warning.
PackageCheck CheckPackage(const std::filesystem::path& package_file,
                          std::string_view import_folder = {});

}  // namespace check
