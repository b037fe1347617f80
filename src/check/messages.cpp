/*
 * Builds the check's one-line texts. ProblemLine and SummaryLine put a row's problem or a whole
 * package's counts into words, and the other functions give the detail for each kind of problem or
 * read failure. Any package text goes through Shown, with a byte limit chosen by its kind: titles,
 * field values or paths. Count picks the singular or the plural.
 */
#include "check/messages.h"

#include "check/package_check.h"
#include "common/encoding.h"
#include "common/gbk_text.h"

using namespace common::literals;

namespace check::messages {
namespace {

// Package text as one line: control characters become blanks, and text over
// `limit` bytes is cut between characters and marked "…".
std::string Shown(std::string_view text, std::size_t limit) {
  const std::string_view kept = common::PrefixWithin(text, limit);
  std::string shown(kept);
  for (char& byte : shown) {
    // Bytes below 0x20 and 0x7F never stand second in a GBK character, since a second byte is
    // 0x40..0xFE but 0x7F. Blanking them byte by byte therefore never splits a two-byte character.
    if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) byte = ' ';
  }
  // The mark is added only when something was cut, after the kept bytes. A 100-byte value with a
  // 40-byte limit gives at most 40 bytes plus "…", so the result can run past `limit`. A text of
  // exactly `limit` bytes shows unmarked.
  if (kept.size() < text.size()) shown += "…"_gbk;
  return shown;
}

// Enough of a title to find the row by.
constexpr std::size_t kShownTitleBytes = 60;
// Enough of a field's value to see what is wrong with it.
constexpr std::size_t kShownValueBytes = 40;
// Paths are shown whole but for a runaway one.
constexpr std::size_t kShownPathBytes = 400;

// The leading blank is there because the text follows the shown name directly. Both the picture
// and the local file messages use it.
constexpr const char* kNotAnImage = " is not a JPEG, PNG or GIF image";

// " is a WebP image, not a format the listing tool reads".
std::string UnreadFormat(std::string_view format) {
  // Only "AVIF" takes "an". UnreadFormat("AVIF") gives " is an AVIF image, not a format the
  // listing tool reads", and any other name takes "a".
  return " is " + std::string(format == "AVIF" ? "an " : "a ") + std::string(format) +
         " image, not a format the listing tool reads";
}

// The quotes keep an empty or blank value visible: an empty price shows as "".
std::string Quoted(std::string_view text) { return "\"" + Shown(text, kShownValueBytes) + "\""; }

// Only a count of 1 takes `one`, so zero reads "0 rows".
std::string Count(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string ProblemLine(const Problem& problem) {
  // Header and too-many-rows problems carry no title, so they get no brackets. Their line starts
  // "row 1: " or "row n: ".
  std::string line = "row " + std::to_string(problem.row);
  if (!problem.title.empty()) line += " (" + Shown(problem.title, kShownTitleBytes) + ")";
  return line + ": " + (IsWarning(problem.kind) ? "warning: " : "") + problem.detail;
}

std::string SummaryLine(const PackageCheck& check) {
  std::string line;
  switch (check.layout) {
    case app::PackageFormat::k4X:
      line = "4.X package, ";
      break;
    case app::PackageFormat::k5X:
      line = "5.X package, ";
      break;
    case app::PackageFormat::k5XUnicode:
      line = "5.X (Unicode) package, ";
      break;
    case app::PackageFormat::kNotSet:
      line = "package of no known layout, ";
      break;
  }
  line += Count(static_cast<std::size_t>(check.item_rows), "row", "rows") + ": ";
  // Errors are all problems less the warnings. A package with only warnings reads "no problems, 2
  // warnings".
  const auto errors = static_cast<std::size_t>(check.Errors());
  if (errors == 0) {
    line += "no problems";
  } else {
    // RowsWithProblems counts only rows that have an error. Errors in rows 2, 2 and 5 give "3
    // problems in 2 rows".
    line += Count(errors, "problem", "problems") + " in " +
            Count(static_cast<std::size_t>(check.RowsWithProblems()), "row", "rows");
  }
  if (const int warnings = check.Warnings(); warnings > 0) {
    line += ", " + Count(static_cast<std::size_t>(warnings), "warning", "warnings");
  }
  return line;
}

std::string NoSuchFile() { return "no such file"; }
std::string IsAFolder() { return "it is a folder"; }
std::string CannotRead() { return "it cannot be read"; }
std::string IsAPipe() { return "it is a pipe, not a file"; }
std::string IsADevice() { return "it is a device, not a file"; }
std::string IsASocket() { return "it is a socket, not a file"; }
std::string NotARegularFile() { return "it is not a regular file"; }
std::string TooLarge(std::uintmax_t bytes) {
  // The "512 MiB" here is the text of kMaxPackageBytes, so changing one means changing the other.
  return "it is " + std::to_string(bytes) + " bytes, over the 512 MiB a package may be";
}

std::string EmptyFile() { return "the file is empty"; }
std::string UnknownHeader() { return "the header is neither the 4.X nor the 5.X header"; }
// `looks_like` is one of the wrong-form texts below. This gives, for example, "the header is
// neither the 4.X nor the 5.X header (its lines end in LF, not CR LF)".
std::string UnknownHeaderThatIs(std::string_view looks_like) {
  return UnknownHeader() + " (" + std::string(looks_like) + ")";
}
std::string Utf8ByteOrderMark() { return "the file starts with a UTF-8 byte order mark"; }
std::string Utf8Header() { return "it is written in UTF-8, not GBK"; }
std::string LineFeedHeader() { return "its lines end in LF, not CR LF"; }

std::string FieldCount(std::size_t found, std::size_t expected, std::string_view layout) {
  return Count(found, "field", "fields") + ", a " + std::string(layout) + " row has " +
         std::to_string(expected);
}

std::string NotGbk(std::string_view field, std::size_t offset, std::string_view bytes,
                   std::size_t other_fields) {
  // `offset` counts from 0 within the field, and the text counts from 1: offset 0 reads "byte 1".
  std::string detail = std::string(field) + ": not GBK text at byte " + std::to_string(offset + 1) +
                       ": " + std::string(bytes);
  if (other_fields > 0) detail += ", and in " + Count(other_fields, "more field", "more fields");
  return detail;
}

std::string PictureMissing(std::string_view file_name) {
  // Picture names are shown up to kShownPathBytes (400 bytes), so the whole name shows unless it
  // runs away.
  return "picture " + Shown(file_name, kShownPathBytes) + " missing";
}

std::string PictureEmpty(std::string_view file_name) {
  return "picture " + Shown(file_name, kShownPathBytes) + " is empty: its download failed";
}

std::string PictureNotAnImage(std::string_view file_name) {
  return "picture " + Shown(file_name, kShownPathBytes) + kNotAnImage;
}

std::string PictureUnreadFormat(std::string_view file_name, std::string_view format) {
  return "picture " + Shown(file_name, kShownPathBytes) + UnreadFormat(format);
}

std::string LocalFileMissing(std::string_view field, std::string_view path) {
  return std::string(field) + ": image " + Shown(path, kShownPathBytes) + " missing";
}

std::string LocalFileEmpty(std::string_view field, std::string_view path) {
  return std::string(field) + ": image " + Shown(path, kShownPathBytes) + " is empty";
}

std::string LocalFileNotAnImage(std::string_view field, std::string_view path) {
  return std::string(field) + ": image " + Shown(path, kShownPathBytes) + kNotAnImage;
}

std::string LocalFileUnreadFormat(std::string_view field, std::string_view path,
                                  std::string_view format) {
  return std::string(field) + ": image " + Shown(path, kShownPathBytes) + UnreadFormat(format);
}

std::string LocalFileOnImportMachine(std::string_view field, std::string_view path) {
  return std::string(field) + ": image " + Shown(path, kShownPathBytes) +
         " is on the import machine (a Windows path); it cannot be checked here";
}

std::string LocalFileOutsideImportFolder(std::string_view field, std::string_view path,
                                         std::string_view package_folder) {
  return std::string(field) + ": image " + Shown(path, kShownPathBytes) + " is outside " +
         Shown(package_folder, kShownPathBytes) + "; it cannot be checked here";
}

std::string TooManyRows(std::size_t limit) {
  // `limit` is the number of rows checked. The line is raised at the first row past it.
  return "the check stops after " + std::to_string(limit) + " rows; the rest is not checked";
}

std::string EmptyTitle() { return "empty title"; }

std::string LongTitle(std::size_t bytes, std::size_t limit) {
  return "title of " + std::to_string(bytes) + " bytes, over " + std::to_string(limit);
}

std::string BadPrice(std::string_view price) {
  return "price " + Quoted(price) + " is not a positive number";
}

std::string LongDescription(std::string_view field, std::size_t bytes, std::size_t limit) {
  // The check flags a description whose size is at the limit or over it, so the text says "under"
  // the limit.
  return std::string(field) + " of " + std::to_string(bytes) + " bytes, the limit is under " +
         std::to_string(limit);
}

std::string BadItemId(std::string_view field, std::string_view item_id) {
  return std::string(field) + " " + Quoted(item_id) + " is not a number";
}

std::string BadSkuPrice(std::string_view price, std::size_t other_skus) {
  std::string detail = "SKU price " + Quoted(price) + " is not a positive number";
  // `other_skus` counts only the wrong prices after the first one shown. A row with three wrong
  // prices gives ", and in 2 more SKUs".
  if (other_skus > 0) detail += ", and in " + Count(other_skus, "more SKU", "more SKUs");
  return detail;
}

}  // namespace check::messages
