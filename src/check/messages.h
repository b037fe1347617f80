#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace check {
struct Problem;
struct PackageCheck;
}  // namespace check

// The check's texts (GBK, one line each, without an end). Package text in
// them is shown as it is, cut where it would run long and with control
// characters made blanks, so that each stays one line.
namespace check::messages {

// "row 12 (宝贝名称): " and the detail; "row 1: " and the detail for a row
// without a title; "warning: " before the detail of a warning.
std::string ProblemLine(const Problem& problem);
// "4.X package, 12 rows: no problems" ("5.X package", "5.X (Unicode)
// package") or "...: 3 problems in 2 rows", then
// ", 1 warning" when there are warnings.
std::string SummaryLine(const PackageCheck& check);

// Why the file was not read.
std::string NoSuchFile();
std::string IsAFolder();
std::string CannotRead();
std::string IsAPipe();
std::string IsADevice();
std::string IsASocket();
std::string NotARegularFile();
std::string TooLarge(std::uintmax_t bytes);

// The details, one for each kind of problem.
std::string EmptyFile();
std::string UnknownHeader();
// UnknownHeader and what the header looks like instead, in brackets.
std::string UnknownHeaderThatIs(std::string_view looks_like);
std::string Utf8ByteOrderMark();
std::string Utf8Header();
std::string LineFeedHeader();
std::string FieldCount(std::size_t found, std::size_t expected, std::string_view layout);
// "<field>: not GBK text at byte n: E4 22", and ", and in k more fields".
std::string NotGbk(std::string_view field, std::size_t offset, std::string_view bytes,
                   std::size_t other_fields);
std::string PictureMissing(std::string_view file_name);
std::string PictureEmpty(std::string_view file_name);
std::string PictureNotAnImage(std::string_view file_name);
// "picture x.tbi is a WebP image, not a format the listing tool reads".
std::string PictureUnreadFormat(std::string_view file_name, std::string_view format);
std::string LocalFileMissing(std::string_view field, std::string_view path);
std::string LocalFileEmpty(std::string_view field, std::string_view path);
std::string LocalFileNotAnImage(std::string_view field, std::string_view path);
std::string LocalFileUnreadFormat(std::string_view field, std::string_view path,
                                  std::string_view format);
// A Windows path, without an import folder to find it by here.
std::string LocalFileOnImportMachine(std::string_view field, std::string_view path);
// A Windows path outside the package's folder there, `package_folder`.
std::string LocalFileOutsideImportFolder(std::string_view field, std::string_view path,
                                         std::string_view package_folder);
// The first row the check did not read.
std::string TooManyRows(std::size_t limit);
std::string EmptyTitle();
std::string LongTitle(std::size_t bytes, std::size_t limit);
std::string BadPrice(std::string_view price);
std::string LongDescription(std::string_view field, std::size_t bytes, std::size_t limit);
std::string BadItemId(std::string_view field, std::string_view item_id);
// The row's first wrong SKU price, and ", and k more" SKUs.
std::string BadSkuPrice(std::string_view price, std::size_t other_skus);

}  // namespace check::messages
