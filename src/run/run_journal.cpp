/*
 * Writes and reads the journal that lets a run cut off before its package go on. A journal is a
 * version line, one header record (package path, layout, start time, options and the run's rows),
 * then one item record per converted row, each framed by a tag, its payload length and an MD5
 * digest, with netstring fields inside. RunJournal keeps the file open under an exclusive flock:
 * Create or Resume comes first, then Append for each item, then Remove or Close. Reading stops at
 * the first record that does not read whole, and the end of the whole records becomes the offset
 * that appends continue from. A note file lists the journals of runs, the last one noted at the
 * end.
 */
#include "run/run_journal.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_set>
#include <utility>

#include "app/settings/import_folder.h"
#include "app/settings/package_format_text.h"
#include "app/whole_file.h"
#include "common/descriptor_io.h"
#include "common/digest.h"
#include "common/encoding.h"
#include "common/save_file.h"

namespace run {
namespace {

// Only the digit differs between versions. ParseJournal relies on all three lines having the same
// length.
constexpr std::string_view kFirstLine = "itempack run journal 3\n";
constexpr std::string_view kFirstLineVersion2 = "itempack run journal 2\n";
constexpr std::string_view kFirstLineVersion1 = "itempack run journal 1\n";
constexpr char kHeaderTag = 'H';
constexpr char kItemTag = 'I';
constexpr std::size_t kDigestLength = 32;
// More digits than any length or size of ours can have; it also keeps the
// numbers far from overflowing.
constexpr std::size_t kMaxDigits = 18;

std::string Because(const std::string& what, const std::filesystem::path& file, int error) {
  return what + " " + file.string() + ": " + std::strerror(error);
}

JournalReading Failed(JournalProblem problem, std::string reason) {
  return {.contents = std::nullopt, .problem = problem, .reason = std::move(reason)};
}

// A netstring: "abc" becomes "3:abc,". An empty field becomes "0:,", three bytes, which is where
// the size bounds used on reading come from.
void AddField(std::string& payload, std::string_view field) {
  payload += std::to_string(field.size());
  payload += ':';
  payload += field;
  payload += ',';
}

// The digest covers the tag and the length too, so that no changed byte of a
// record passes for another record.
std::string Digest(std::string_view head, std::string_view payload) {
  std::string digested;
  digested.reserve(head.size() + payload.size());
  digested += head;
  digested += payload;
  return common::Md5Hex(digested);
}

std::string Record(char tag, std::string_view payload) {
  std::string record;
  record.reserve(payload.size() + 64);
  record += tag;
  record += ' ';
  record += std::to_string(payload.size());
  record += ' ' + Digest(record, payload) + '\n';
  record += payload;
  record += '\n';
  return record;
}

// A decimal number as we write them: digits only, no leading zero.
std::optional<std::uint64_t> Decimal(std::string_view text) {
  // "0" reads as zero, but "", "007" and anything longer than 18 digits do not read. This keeps
  // every value below 10^18, so it fits in either a signed or an unsigned 64-bit integer.
  if (text.empty() || text.size() > kMaxDigits || (text.size() > 1 && text[0] == '0')) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Rejects values above `at_most`, so the cast to int can be bounded by the caller's limit.
std::optional<int> Count(std::string_view text, std::uint64_t at_most) {
  const std::optional<std::uint64_t> value = Decimal(text);
  if (!value || *value > at_most) return std::nullopt;
  return static_cast<int>(*value);
}

// Walks a payload's netstrings.
class Fields {
 public:
  explicit Fields(std::string_view payload) : rest_(payload) {}

  // Takes one "<length>:<bytes>," off the front. The length must leave room for its bytes and the
  // closing comma within what is left, otherwise the field does not read and the cursor stays
  // where it was.
  std::optional<std::string_view> Next() {
    const std::size_t colon = rest_.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<std::uint64_t> length = Decimal(rest_.substr(0, colon));
    // `rest_.size() - colon` counts the colon, the bytes and the comma, so the check `length >=
    // that` rejects a field whose comma would lie past the end.
    if (!length || *length >= rest_.size() - colon) return std::nullopt;
    const std::size_t size = static_cast<std::size_t>(*length);
    if (rest_[colon + 1 + size] != ',') return std::nullopt;
    const std::string_view field = rest_.substr(colon + 1, size);
    rest_.remove_prefix(colon + 2 + size);
    return field;
  }
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

struct RawRecord {
  char tag = 0;
  std::string_view payload;
  std::size_t size = 0;  // of the whole record
};

// The whole record at the start of `bytes`; nothing when it is torn, cut
// short or does not match its digest.
std::optional<RawRecord> ReadRecord(std::string_view bytes) {
  if (bytes.size() < 2 || (bytes[0] != kHeaderTag && bytes[0] != kItemTag) || bytes[1] != ' ') {
    return std::nullopt;
  }
  // The length field is searched for only within its longest possible width, so a long run of
  // digits with no space fails here instead of scanning the rest of the file.
  const std::size_t space = bytes.substr(0, 2 + kMaxDigits + 1).find(' ', 2);
  if (space == std::string_view::npos) return std::nullopt;
  const std::optional<std::uint64_t> length = Decimal(bytes.substr(2, space - 2));
  // The head is the tag, a space, the length, a space, 32 hex digits and a newline. The payload
  // starts right after that and must be followed by one more newline byte.
  const std::size_t payload_start = space + 1 + kDigestLength + 1;
  if (!length || payload_start > bytes.size() || bytes[payload_start - 1] != '\n' ||
      *length > bytes.size() - payload_start || bytes.size() - payload_start - *length < 1) {
    return std::nullopt;
  }
  const std::size_t size = static_cast<std::size_t>(*length);
  if (bytes[payload_start + size] != '\n') return std::nullopt;
  const std::string_view payload = bytes.substr(payload_start, size);
  // The digest is recomputed over the head up to the space before it, so a change to the tag or
  // the length fails just as a change to the payload does.
  if (bytes.substr(space + 1, kDigestLength) != Digest(bytes.substr(0, space), payload)) {
    return std::nullopt;
  }
  return RawRecord{.tag = bytes[0], .payload = payload, .size = payload_start + size + 1};
}

std::string_view FlagText(bool on) { return on ? "1" : "0"; }

std::optional<bool> ReadFlag(std::optional<std::string_view> field) {
  if (field == "1") return true;
  if (field == "0") return false;
  return std::nullopt;
}

// An enumerator written as its number, from 0 to `last`.
template <typename Enum>
std::optional<Enum> ReadEnum(std::optional<std::string_view> field, Enum last) {
  const std::optional<int> value =
      field ? Count(*field, static_cast<std::uint64_t>(last)) : std::nullopt;
  if (!value) return std::nullopt;
  return static_cast<Enum>(*value);
}

template <typename Enum>
std::string EnumText(Enum value) {
  return std::to_string(static_cast<int>(value));
}

// An amount, or none as an empty field.
std::string OptionalAmountText(const std::optional<std::int64_t>& amount) {
  return amount ? app::FormatAmount(*amount) : std::string();
}

// The options after the layout: the description images, the option
// controls, then the listing rules, a field for each value.
void AddOptions(std::string& payload, const RunOptions& options) {
  const app::Settings& settings = options.settings;
  const convert::RowOptions& row = options.row;
  AddField(payload, EnumText(settings.desc_image_mode));
  AddField(payload, EnumText(settings.desc_image_failure));
  AddField(payload, FlagText(row.format4_selected));
  AddField(payload, FlagText(row.sale.remove_sale_props));
  AddField(payload, FlagText(row.sale.collect_custom_sale_props));
  AddField(payload, EnumText(row.hyperlink.mode));
  AddField(payload, row.hyperlink.replacement_link);
  const app::ListingRules& rules = settings.listing_rules;
  AddField(payload, FlagText(rules.price.has_value()));
  // Off rules are written as default values, and ReadOptions reads them but drops them when the
  // flag is 0.
  const app::PriceRule price = rules.price.value_or(app::PriceRule{});
  AddField(payload, app::FormatAmount(price.factor_micros));
  AddField(payload, app::FormatAmount(price.add_micros));
  AddField(payload, app::RoundingText(price.rounding));
  AddField(payload, app::FormatAmount(price.floor_micros));
  AddField(payload, FlagText(rules.title.has_value()));
  const app::TitleRule title = rules.title.value_or(app::TitleRule{});
  AddField(payload, title.prefix);
  AddField(payload, title.suffix);
  AddField(payload, std::to_string(title.replacements.size()));
  for (const app::TitleReplacement& pair : title.replacements) {
    AddField(payload, pair.find);
    AddField(payload, pair.replace);
  }
  AddField(payload, FlagText(rules.full_size_images));
  AddField(payload, FlagText(rules.dedupe));
  AddField(payload, OptionalAmountText(rules.min_price_micros));
  AddField(payload, OptionalAmountText(rules.max_price_micros));
  AddField(payload, settings.import_folder);
}

std::optional<std::int64_t> ReadAmount(std::optional<std::string_view> field) {
  return field ? app::ParseAmount(*field) : std::nullopt;
}

// An amount, or none from an empty field; nothing when it does not read.
std::optional<std::optional<std::int64_t>> ReadOptionalAmount(
    std::optional<std::string_view> field) {
  if (!field) return std::nullopt;
  if (field->empty()) return std::optional<std::int64_t>();
  const std::optional<std::int64_t> amount = app::ParseAmount(*field);
  if (!amount) return std::nullopt;
  return amount;
}

std::optional<app::TitleRule> ReadTitleRule(Fields& fields, std::size_t payload_size) {
  app::TitleRule title;
  const auto prefix = fields.Next();
  const auto suffix = fields.Next();
  const auto count = fields.Next();
  // Two fields of at least three bytes each per pair.
  const std::optional<int> pairs = count ? Count(*count, payload_size / 6) : std::nullopt;
  if (!prefix || !suffix || !pairs) return std::nullopt;
  title.prefix = *prefix;
  title.suffix = *suffix;
  title.replacements.resize(static_cast<std::size_t>(*pairs));
  for (app::TitleReplacement& pair : title.replacements) {
    const auto find = fields.Next();
    const auto replace = fields.Next();
    // An empty find text does not read. An empty replacement does.
    if (!find || find->empty() || !replace) return std::nullopt;
    pair = {.find = std::string(*find), .replace = std::string(*replace)};
  }
  return title;
}

// What a journal's version wrote.
struct JournalVersion {
  // Both default to true, which describes version 3. ParseJournal turns them off for older first
  // lines.
  bool options = true;        // the start time and the options: from version 2
  bool import_folder = true;  // last of the options: from version 3
};

std::optional<RunOptions> ReadOptions(Fields& fields, std::size_t payload_size,
                                      JournalVersion version) {
  RunOptions options;
  app::Settings& settings = options.settings;
  convert::RowOptions& row = options.row;
  const auto desc_images = ReadEnum(fields.Next(), app::DescImageMode::kMarketOnly);
  const auto image_failure = ReadEnum(fields.Next(), app::ImageFailure::kRetry);
  const auto format4 = ReadFlag(fields.Next());
  const auto remove_sale = ReadFlag(fields.Next());
  const auto custom_sale = ReadFlag(fields.Next());
  const auto link_mode = ReadEnum(fields.Next(), convert::HyperlinkMode::kReplace);
  const auto link = fields.Next();
  if (!desc_images || !image_failure || !format4 || !remove_sale || !custom_sale || !link_mode ||
      !link) {
    return std::nullopt;
  }
  settings.desc_image_mode = *desc_images;
  settings.desc_image_failure = *image_failure;
  row = {.format4_selected = *format4,
         .sale = {.remove_sale_props = *remove_sale, .collect_custom_sale_props = *custom_sale},
         .hyperlink = {.mode = *link_mode, .replacement_link = std::string(*link)}};

  app::ListingRules& rules = settings.listing_rules;
  const auto price_on = ReadFlag(fields.Next());
  const auto factor = ReadAmount(fields.Next());
  const auto add = ReadAmount(fields.Next());
  const auto rounding_field = fields.Next();
  const auto rounding = rounding_field ? app::ParseRounding(*rounding_field) : std::nullopt;
  const auto floor = ReadAmount(fields.Next());
  if (!price_on || !factor || !add || !rounding || !floor) return std::nullopt;
  if (*price_on) {
    rules.price = app::PriceRule{.factor_micros = *factor,
                                 .add_micros = *add,
                                 .rounding = *rounding,
                                 .floor_micros = *floor};
  }
  const auto title_on = ReadFlag(fields.Next());
  if (!title_on) return std::nullopt;
  std::optional<app::TitleRule> title = ReadTitleRule(fields, payload_size);
  if (!title) return std::nullopt;
  if (*title_on) rules.title = std::move(*title);
  const auto full_size = ReadFlag(fields.Next());
  const auto dedupe = ReadFlag(fields.Next());
  const auto min_price = ReadOptionalAmount(fields.Next());
  const auto max_price = ReadOptionalAmount(fields.Next());
  if (!full_size || !dedupe || !min_price || !max_price) return std::nullopt;
  rules.full_size_images = *full_size;
  rules.dedupe = *dedupe;
  rules.min_price_micros = *min_price;
  rules.max_price_micros = *max_price;
  if (version.import_folder) {
    // The folder read back must parse to exactly itself. A text that ParseImportFolder would
    // change does not read.
    const auto import_folder = fields.Next();
    // Written as a run took it; anything else is no folder to name pictures in.
    if (!import_folder || app::ParseImportFolder(*import_folder) != *import_folder) {
      return std::nullopt;
    }
    settings.import_folder = *import_folder;
  }
  return options;
}

// Version 1 headers hold no start time and no options, so `started` and `options` keep their
// defaults for them.
std::optional<JournalHeader> DecodeHeader(std::string_view payload, JournalVersion version) {
  Fields fields(payload);
  JournalHeader header;
  const auto path = fields.Next();
  const auto format = fields.Next();
  const std::optional<app::PackageFormat> layout =
      format ? app::PackageFormatOfText(*format) : std::nullopt;
  if (!path || !layout) return std::nullopt;
  header.package_path = *path;
  header.package_format = *layout;
  if (version.options) {
    const auto started = fields.Next();
    const std::optional<std::uint64_t> seconds = started ? Decimal(*started) : std::nullopt;
    if (!seconds) return std::nullopt;
    header.started = static_cast<std::int64_t>(*seconds);
    header.options = ReadOptions(fields, payload.size(), version);
    if (!header.options) return std::nullopt;
    // The layout is stored once, as the second field, and copied into the options here, so it is
    // not a field of the options themselves.
    header.options->settings.package_format = header.package_format;
  }
  const auto count = fields.Next();
  if (!count) return std::nullopt;
  // A field takes at least three bytes ("0:,"), a row four fields: a count
  // larger than that is no count we wrote, and must not size the vector.
  const std::optional<int> rows = Count(*count, payload.size() / 12);
  if (!rows) return std::nullopt;
  header.rows.resize(static_cast<std::size_t>(*rows));
  for (app::ItemListRow& row : header.rows) {
    for (std::string& cell : row) {
      const auto field = fields.Next();
      if (!field) return std::nullopt;
      cell = *field;
    }
  }
  // Trailing fields after the last row make the header unreadable, as would a field count that
  // differs from the one written.
  if (!fields.AtEnd()) return std::nullopt;
  return header;
}

// `position` is 1-based and must name a header row whose ID cell equals the record's item ID. A
// record that belongs to another run's rows does not read.
std::optional<JournalItem> DecodeItem(std::string_view payload, const JournalHeader& header) {
  Fields fields(payload);
  JournalItem item;
  const auto position = fields.Next();
  const auto item_id = fields.Next();
  const auto row = fields.Next();
  const auto count = fields.Next();
  if (!position || !item_id || !row || !count) return std::nullopt;
  const std::optional<int> number = Count(*position, header.rows.size());
  // A position of 0 passes Count, so it is rejected here before `number - 1` could index the
  // header rows.
  if (!number || *number < 1) return std::nullopt;
  item.position = *number;
  item.item_id = *item_id;
  if (item.item_id != header.rows[static_cast<std::size_t>(*number - 1)][app::kIdColumn]) {
    return std::nullopt;
  }
  item.row = *row;
  const std::optional<int> images = Count(*count, payload.size() / 6);  // two fields each
  if (!images) return std::nullopt;
  item.images.resize(static_cast<std::size_t>(*images));
  for (JournalImage& image : item.images) {
    const auto path = fields.Next();
    const auto size = fields.Next();
    const std::optional<std::uint64_t> bytes = size ? Decimal(*size) : std::nullopt;
    if (!path || !bytes) return std::nullopt;
    image.path = *path;
    image.size = *bytes;
  }
  if (!fields.AtEnd()) return std::nullopt;
  return item;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `fd` is still the file `file` names: a run may have put a new
// journal in its place.
bool StillNamed(int fd, const std::filesystem::path& file) {
  // Compares device and inode of the open descriptor with what the path names now.
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && stat(file.c_str(), &named) == 0 && SameFile(held, named);
}

// Never waits: LOCK_NB is always added, so a lock held elsewhere fails with EWOULDBLOCK. Only
// interruption by a signal is retried.
int LockRetrying(int fd, int operation) {
  int result = 0;
  do {
    result = flock(fd, operation | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result;
}

// Reads by offset from the start with pread, so the result does not depend on where the
// descriptor's own offset stands, O_APPEND or not.
std::optional<std::string> ReadAll(int fd) {
  std::string bytes;
  char block[65536];
  for (;;) {
    const ssize_t got = pread(fd, block, sizeof block, static_cast<off_t>(bytes.size()));
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) return bytes;
    bytes.append(block, static_cast<std::size_t>(got));
  }
}

// Opens and locks the journal at `file` (shared to read, exclusive to take it
// over) and reads it. `fd` keeps the open file on success.
JournalReading OpenLocked(const std::filesystem::path& file, int flags, int lock, int& fd) {
  // O_NOFOLLOW makes a symbolic link at the journal's path fail to open rather than be read
  // through.
  fd = open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return Failed(error == ENOENT ? JournalProblem::kMissing : JournalProblem::kUnreadable,
                  Because("cannot open", file, error));
  }
  // On every failure after the open, the descriptor is closed and `fd` set back to -1, so callers
  // only ever see either a held file or -1.
  auto fail = [&](JournalProblem problem, std::string reason) {
    close(fd);
    fd = -1;
    return Failed(problem, std::move(reason));
  };
  if (LockRetrying(fd, lock) != 0) {
    const int error = errno;
    return fail(error == EWOULDBLOCK ? JournalProblem::kInUse : JournalProblem::kUnreadable,
                Because("cannot lock", file, error));
  }
  // A new run put its journal there between the open and the lock.
  if (!StillNamed(fd, file)) {
    return fail(JournalProblem::kInUse, "a new run took the place of " + file.string());
  }
  std::optional<std::string> bytes = ReadAll(fd);
  // Only ReadAll's failure path sets errno here, so it still holds the pread error.
  if (!bytes) return fail(JournalProblem::kUnreadable, Because("cannot read", file, errno));
  JournalReading reading = ParseJournal(*bytes);
  if (!reading.contents) return fail(reading.problem, file.string() + ": " + reading.reason);
  return reading;
}

}  // namespace

std::string JournalPathOf(std::string_view package_path) {
  return std::string(package_path) + ".journal";
}

// Header field order: package path, layout, start time (0 when negative), options, row count, then
// every cell of every row. Absent options are written as defaults so that the layout of a version
// 3 header is fixed.
std::string EncodeJournalStart(const JournalHeader& header) {
  std::string payload;
  AddField(payload, header.package_path);
  AddField(payload, app::PackageFormatText(header.package_format));
  AddField(payload, std::to_string(std::max<std::int64_t>(header.started, 0)));
  AddOptions(payload, header.options.value_or(RunOptions{}));
  AddField(payload, std::to_string(header.rows.size()));
  for (const app::ItemListRow& row : header.rows) {
    for (const std::string& cell : row) AddField(payload, cell);
  }
  return std::string(kFirstLine) + Record(kHeaderTag, payload);
}

std::string EncodeJournalItem(const JournalItem& item) {
  std::string payload;
  AddField(payload, std::to_string(item.position));
  AddField(payload, item.item_id);
  AddField(payload, item.row);
  AddField(payload, std::to_string(item.images.size()));
  for (const JournalImage& image : item.images) {
    AddField(payload, image.path);
    AddField(payload, std::to_string(image.size));
  }
  return Record(kItemTag, payload);
}

// Checks run newest first, so a file with more than one of these lines would end up with the
// oldest version that matches, but each line differs in its digit and only one can match.
JournalReading ParseJournal(std::string_view bytes) {
  std::optional<JournalVersion> version;
  if (bytes.starts_with(kFirstLine)) version = JournalVersion{};
  if (bytes.starts_with(kFirstLineVersion2)) version = JournalVersion{.import_folder = false};
  if (bytes.starts_with(kFirstLineVersion1)) {
    version = JournalVersion{.options = false, .import_folder = false};
  }
  if (!version) return Failed(JournalProblem::kDamaged, "not an itempack run journal");
  // Each version's first line is as long.
  std::size_t at = kFirstLine.size();
  const std::optional<RawRecord> first = ReadRecord(bytes.substr(at));
  std::optional<JournalHeader> header;
  if (first && first->tag == kHeaderTag) header = DecodeHeader(first->payload, *version);
  // Without a whole header there is nothing to resume, whatever follows it, so the journal is
  // damaged.
  if (!header) return Failed(JournalProblem::kDamaged, "the journal holds no whole header");
  at += first->size;

  JournalContents contents;
  contents.header = std::move(*header);
  // Where each position's record is in `items`; a record read later for the
  // same position leaves a gap there, closed at the end.
  std::vector<int> slot(contents.header.rows.size(), -1);
  std::vector<std::optional<JournalItem>> items;
  // Stops at the first record that does not read whole. Everything from there on is a torn end,
  // kept out of `intact_size`. By contrast, a whole record whose payload does not decode makes the
  // whole journal damaged.
  while (const std::optional<RawRecord> record = ReadRecord(bytes.substr(at))) {
    std::optional<JournalItem> item;
    if (record->tag == kItemTag) item = DecodeItem(record->payload, contents.header);
    if (!item) {
      return Failed(JournalProblem::kDamaged,
                    "the record at byte " + std::to_string(at) + " names no row of the journal");
    }
    // Positions 2, 5, 2 in that order leave `items` as {empty, 5, 2}. The later record for a
    // position wins, and the items come out in the order of their last writes.
    int& place = slot[static_cast<std::size_t>(item->position - 1)];
    if (place >= 0) items[static_cast<std::size_t>(place)].reset();
    place = static_cast<int>(items.size());
    items.push_back(std::move(item));
    at += record->size;
  }
  for (std::optional<JournalItem>& item : items) {
    if (item) contents.items.push_back(std::move(*item));
  }
  contents.intact_size = at;
  return {.contents = std::move(contents), .problem = JournalProblem::kNone, .reason = {}};
}

JournalReading ReadJournal(const std::filesystem::path& file) {
  int fd = -1;
  JournalReading reading = OpenLocked(file, O_RDONLY, LOCK_SH, fd);
  if (fd >= 0) close(fd);
  return reading;
}

// stat follows links. An image counts only when the path names a regular file of exactly the
// recorded size, so a rewritten or truncated image drops its item.
bool ImagesIntact(const JournalItem& item) {
  for (const JournalImage& image : item.images) {
    struct stat info {};
    const std::filesystem::path path = common::PathFromText(image.path);
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != image.size) {
      return false;
    }
  }
  return true;
}

std::vector<JournalItem> KeptItems(std::vector<JournalItem> items) {
  std::erase_if(items, [](const JournalItem& item) { return !ImagesIntact(item); });
  return items;
}

// Under the image folder, removes regular files changed since the run started that no kept item
// names, then removes folders changed since then. Times compare in whole seconds, so a file
// written in the start's own second counts as the run's.
void RemoveLeftoverImages(const std::string& image_folder, std::int64_t started,
                          const std::vector<JournalItem>& kept) {
  if (started <= 0) return;  // a journal that kept no start time: nothing can be told apart
  std::unordered_set<std::string> named;
  for (const JournalItem& item : kept) {
    for (const JournalImage& image : item.images) named.insert(image.path);
  }
  const std::filesystem::path folder = common::PathFromText(image_folder);
  std::error_code error;
  std::vector<std::filesystem::path> leftovers;
  std::vector<std::filesystem::path> folders;
  for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
       !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    struct stat info {};
    // Links are neither followed nor removed: the run writes none.
    if (lstat(entry->path().c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      folders.push_back(entry->path());
    } else if (S_ISREG(info.st_mode) && info.st_mtime >= started &&
               !named.contains(common::TextFromPath(entry->path()))) {
      leftovers.push_back(entry->path());
    }
  }
  for (const std::filesystem::path& file : leftovers) std::filesystem::remove(file, error);
  // Deepest first; a folder that still holds anything stays.
  for (auto folder_left = folders.rbegin(); folder_left != folders.rend(); ++folder_left) {
    struct stat info {};
    if (stat(folder_left->c_str(), &info) == 0 && info.st_mtime >= started) {
      std::filesystem::remove(*folder_left, error);
    }
  }
}

// Maps each of the journal's rows to its row in the list. Example: 5 rows with positions 2 and 4
// kept give a kept_count of 2. A list of 3 rows must equal header rows 1, 3 and 5, giving
// {0,-1,1,-1,2}. A list of 5 rows must equal all of them, giving {0,1,2,3,4}.
std::optional<ResumePlan> PlanResume(const JournalHeader& header, std::vector<JournalItem> kept,
                                     const std::vector<app::ItemListRow>& list) {
  const std::size_t total = header.rows.size();
  std::vector<bool> is_kept(total, false);
  std::size_t kept_count = 0;
  for (const JournalItem& item : kept) {
    if (item.position < 1 || static_cast<std::size_t>(item.position) > total) return std::nullopt;
    const std::size_t index = static_cast<std::size_t>(item.position - 1);
    // A position kept twice counts once, so the length the list must have is not thrown off.
    if (!is_kept[index]) ++kept_count;
    is_kept[index] = true;
  }
  // A list that holds every row holds the kept ones too; with nothing kept
  // both readings are the same.
  const bool holds_all = list.size() == total;
  if (!holds_all && list.size() != total - kept_count) return std::nullopt;
  ResumePlan plan;
  plan.list_rows.assign(total, -1);
  std::size_t next = 0;
  for (std::size_t index = 0; index < total; ++index) {
    if (!holds_all && is_kept[index]) continue;
    // `next` stays below list.size(), because the length check above makes the rows compared here
    // match the list's size exactly.
    if (list[next] != header.rows[index]) return std::nullopt;
    plan.list_rows[index] = static_cast<int>(next++);
  }
  plan.kept = std::move(kept);
  return plan;
}

RunJournal::~RunJournal() { Close(); }

// Closes whatever journal was held before. On success the new file is held open and exclusively
// locked until Remove, Close, another Create or Resume, or destruction.
std::optional<std::string> RunJournal::Create(const std::filesystem::path& file,
                                              const JournalHeader& header) {
  std::lock_guard lock(mutex_);
  CloseLocked();
  const std::string start = EncodeJournalStart(header);
  // Made new, never through a link and never over what is there: a name
  // planted at the journal's path must not make the run write where it
  // points. Records go to the end whatever the offset.
  const int fd =
      open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return Because("cannot create", file, errno);
  // Locked before anything is in it, so a reader finds it in use, never half written.
  const int folder_fd = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The folder is synced so that the new name itself lasts. EINVAL from that sync is accepted,
  // which is what fsync gives where a folder cannot be synced.
  const bool written = LockRetrying(fd, LOCK_EX) == 0 && common::WriteAll(fd, start) &&
                       common::SyncRetrying(fd) == 0 && folder_fd >= 0 &&
                       (common::SyncRetrying(folder_fd) == 0 || errno == EINVAL);
  const int error = errno;
  if (folder_fd >= 0) close(folder_fd);
  if (!written) {
    unlink(file.c_str());  // ours: nobody else could create it
    close(fd);
    return Because("cannot write", file, error);
  }
  fd_ = fd;
  file_ = file;
  size_ = start.size();
  return std::nullopt;
}

bool JournalPathTaken(const std::filesystem::path& file) {
  struct stat info {};
  // Anything but a clear "does not exist" counts as taken, including an lstat that fails for
  // another reason, so an unknown path is never treated as free.
  return lstat(file.c_str(), &info) == 0 || errno != ENOENT;
}

JournalReading RunJournal::Resume(const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  CloseLocked();
  int fd = -1;
  // An exclusive, non-blocking lock: a journal still held by a running run reads as in use rather
  // than being taken over. `size_` starts at the end of the last whole record, not at the file's
  // size.
  JournalReading reading = OpenLocked(file, O_RDWR | O_APPEND, LOCK_EX, fd);
  if (!reading.contents) return reading;
  fd_ = fd;
  file_ = file;
  size_ = reading.contents->intact_size;
  return reading;
}

// The record is encoded before the lock is taken, to keep the time under the lock short. With no
// journal held, nothing is written and no error is returned.
std::optional<std::string> RunJournal::Append(const JournalItem& item) {
  const std::string record = EncodeJournalItem(item);
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return std::nullopt;
  // A torn end left by the run before goes first, so that this record
  // follows a whole one; until now the journal stays as that run left it.
  struct stat info {};
  // A file longer than `size_` still holds a torn end, either from an earlier run or left from
  // here. It is cut back before the append, so the new record starts right after the last whole
  // one.
  if (fstat(fd_, &info) != 0 ||
      (static_cast<std::uint64_t>(info.st_size) > size_ &&
       ftruncate(fd_, static_cast<off_t>(size_)) != 0) ||
      !common::WriteAll(fd_, record) || common::SyncRetrying(fd_) != 0) {
    const int error = errno;
    // Part of the record may be in the file: the next run reads up to it
    // anyway, but no record may follow it.
    [[maybe_unused]] const int ignored = ftruncate(fd_, static_cast<off_t>(size_));
    const std::string reason = Because("cannot append to", file_, error);
    // After a failure the journal is closed, so later appends write nothing, and the file left
    // behind ends with whole records.
    CloseLocked();
    return reason;
  }
  size_ += record.size();
  return std::nullopt;
}

void RunJournal::Remove() {
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return;
  // While still locked, so that nobody takes over a journal about to go.
  if (StillNamed(fd_, file_)) unlink(file_.c_str());
  CloseLocked();
}

void RunJournal::Close() {
  std::lock_guard lock(mutex_);
  CloseLocked();
}

bool RunJournal::Held() const {
  std::lock_guard lock(mutex_);
  return fd_ >= 0;
}

// Closing the descriptor also releases its flock.
void RunJournal::CloseLocked() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  file_.clear();
  size_ = 0;
}

std::filesystem::path JournalNoteFile(const std::filesystem::path& options_folder,
                                      std::string_view program) {
  return options_folder / (std::string(program) + ".unfinished_run");
}

namespace {

// One path per line. Empty lines are skipped, and a last line without a newline still counts:
// "a\n\nb" gives a and b.
std::vector<std::filesystem::path> NoteLines(const std::filesystem::path& note_file) {
  std::vector<std::filesystem::path> journals;
  const std::optional<std::string> bytes = app::ReadWholeFile(note_file);
  if (!bytes) return journals;
  std::string_view rest = *bytes;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    if (end > 0) journals.emplace_back(std::string(rest.substr(0, end)));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return journals;
}

std::optional<std::string> SaveNote(const std::filesystem::path& note_file,
                                    const std::vector<std::filesystem::path>& journals) {
  // With no journals left, the note file itself is removed instead of being saved empty.
  if (journals.empty()) {
    std::error_code error;
    std::filesystem::remove(note_file, error);
    return error ? std::optional(error.message()) : std::nullopt;
  }
  std::string bytes;
  for (const std::filesystem::path& journal : journals) bytes += journal.native() + '\n';
  return common::SaveFile(note_file, bytes);
}

}  // namespace

std::optional<std::string> NoteJournal(const std::filesystem::path& note_file,
                                       const std::filesystem::path& journal_file) {
  // Lines are the note's only separators, so a path holding one could not be read back as one
  // entry.
  if (journal_file.native().find('\n') != std::string::npos) {
    return "cannot note a journal whose path holds a line break: " + journal_file.string();
  }
  // Journals that are gone have nothing left to go on with.
  std::vector<std::filesystem::path> journals = NoteLines(note_file);
  // Drops the same path, so it ends up only once and last, and drops paths that no longer name
  // anything. The note keeps only journals that can still be resumed.
  std::erase_if(journals, [&](const std::filesystem::path& journal) {
    return journal == journal_file || !JournalPathTaken(journal);
  });
  journals.push_back(journal_file);
  return SaveNote(note_file, journals);
}

// Newest first: the journal noted last comes first.
std::vector<std::filesystem::path> NotedJournals(const std::filesystem::path& note_file) {
  std::vector<std::filesystem::path> journals = NoteLines(note_file);
  std::reverse(journals.begin(), journals.end());
  return journals;
}

// The journal noted last, the same one NotedJournals lists first.
std::optional<std::filesystem::path> NotedJournal(const std::filesystem::path& note_file) {
  std::vector<std::filesystem::path> journals = NoteLines(note_file);
  if (journals.empty()) return std::nullopt;
  return std::move(journals.back());
}

void ForgetJournal(const std::filesystem::path& note_file,
                   const std::filesystem::path& journal_file) {
  std::vector<std::filesystem::path> journals = NoteLines(note_file);
  // An unlisted journal leaves the note file untouched. A failed save is ignored, since
  // NoteJournal drops journals that are gone anyway.
  if (std::erase(journals, journal_file) == 0) return;
  [[maybe_unused]] const auto ignored = SaveNote(note_file, journals);
}

}  // namespace run
