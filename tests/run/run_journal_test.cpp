// The journal a run keeps so that it can go on after the process was killed.
#include "run/run_journal.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/digest.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "temp_folder.h"

using namespace common::literals;

namespace run {
namespace {

// Texts that would break a journal cut at separators: commas, colons, line
// ends, digits, quotes and placeholders, GBK, and empty cells.
// The options too: every one set away from its default, texts that hold separators.
JournalHeader Header(const std::filesystem::path& folder) {
  // The negative add and the unset maximum check that signed and absent values come back as they
  // went in, not only positive, present ones.
  const app::ListingRules rules{
      .price = app::PriceRule{.factor_micros = 1500000,
                              .add_micros = -2500000,
                              .rounding = app::PriceRounding::kEndsIn99,
                              .floor_micros = 20 * app::kMicros},
      .title = app::TitleRule{.replacements = {{"旧,"_gbk, ""}, {"1:2", "3,\n4"}},
                              .prefix = "【新】, "_gbk,
                              .suffix = ":,"},
      .full_size_images = true,
      .dedupe = true,
      .min_price_micros = 0,
      .max_price_micros = std::nullopt};
  // The package is named like the journal file without ".journal", inside the test's own folder,
  // so JournalPathOf(package_path) must give File(). The import folder is a network path holding a
  // comma, a space and GBK text.
  return {
      .package_path = common::TextFromPath(folder / "csv1700000000.csv"),
      .package_format = app::PackageFormat::k4X,
      .started = 1700000000,
      .options =
          RunOptions{.settings = {.desc_image_mode = app::DescImageMode::kMarketOnly,
                                  .desc_image_failure = app::ImageFailure::kRetry,
                                  .package_format = app::PackageFormat::k4X,
                                  .listing_rules = rules,
                                  .import_folder = "\\\\server\\share\\淘宝,数据包 1"_gbk},
                     .row = {.format4_selected = true,
                             .sale = {.remove_sale_props = true, .collect_custom_sale_props = true},
                             .hyperlink = {.mode = convert::HyperlinkMode::kKeep,
                                           .replacement_link = "http://a/?b=1,2:3"}}},
      .rows = {{"连衣裙, 夏"_gbk, "99.00", "https://item.taobao.com/item.htm?id=1", "1001"},
               {"3:x,\r\n\"|*|", "", "", "1002"},
               {"", "0", "I 12 ab\n", "1003"},
               {"第四件"_gbk, "1", "addr", "1004"}}};
}

// Builds the record of a 1-based position, taking its item ID from that header row so header and
// item agree; an item whose ID differs from its row reads as damaged. `position` must lie in
// 1..rows.size(), or the indexing runs off the rows.
JournalItem Item(const JournalHeader& header, int position, std::vector<JournalImage> images = {}) {
  const std::string id = header.rows[static_cast<std::size_t>(position - 1)][app::kIdColumn];
  return {.position = position,
          .item_id = id,
          .row = "|*|" + id + "|*|,1,\"x\",\r\n描述,，"_gbk + "\r\n",
          .images = std::move(images)};
}

// Each test gets its own temporary folder and a header whose package lies in it.
class RunJournalTest : public testing::Test {
 protected:
  const std::filesystem::path& Folder() const { return folder_.Path(); }
  std::filesystem::path File() const { return Folder() / "csv1700000000.csv.journal"; }

  app::TempFolder folder_;
  // folder_ is declared before header_, so it already exists when header_ is built from its path.
  JournalHeader header_ = Header(folder_.Path());
};

// The items go in out of position order (3, 1, 4) and must come back in that same order. The size
// 123456789012 does not fit in 32 bits.
TEST_F(RunJournalTest, RecordsReadBackAsWrittenWhateverTheyHold) {
  const std::vector<JournalItem> items = {
      Item(header_, 3, {{.path = "a/b.tbi", .size = 12}, {.path = "图/1,2.jpg"_gbk, .size = 0}}),
      Item(header_, 1), Item(header_, 4, {{.path = "c.tbi", .size = 123456789012ULL}})};
  {
    // The journal is closed when this block ends; while it is still held, ReadJournal reports
    // kInUse instead of contents.
    RunJournal journal;
    ASSERT_EQ(journal.Create(File(), header_), std::nullopt);
    for (const JournalItem& item : items) ASSERT_EQ(journal.Append(item), std::nullopt);
  }
  const JournalReading reading = ReadJournal(File());
  ASSERT_TRUE(reading.contents) << reading.reason;
  EXPECT_EQ(reading.contents->header, header_);
  EXPECT_EQ(reading.contents->items, items);
  // An intact size equal to the file's size means no torn tail was found.
  EXPECT_EQ(reading.contents->intact_size, std::filesystem::file_size(File()));
  EXPECT_EQ(JournalPathOf(header_.package_path), common::TextFromPath(File()));
}

// Reads every prefix of a valid journal, from empty to whole, as a kill at any byte would leave
// it.
TEST_F(RunJournalTest, TornLastRecordIsLeftOutAtEveryCut) {
  const std::string start = EncodeJournalStart(header_);
  const std::string first = EncodeJournalItem(Item(header_, 2, {{.path = "p.tbi", .size = 3}}));
  const std::string second = EncodeJournalItem(Item(header_, 1));
  const std::string whole = start + first + second;
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    const JournalReading reading = ParseJournal(std::string_view(whole).substr(0, cut));
    // A cut inside the start record, the empty file included, leaves no header, and the journal is
    // damaged.
    if (cut < start.size()) {
      EXPECT_EQ(reading.problem, JournalProblem::kDamaged);
      EXPECT_FALSE(reading.contents);
      continue;
    }
    ASSERT_TRUE(reading.contents);
    // Example: a cut one byte short of start plus first gives 0 items and an intact size of
    // start.size(); a cut exactly at their end gives 1 item. Any cut inside the second record
    // still gives 1.
    const std::size_t whole_records = cut == whole.size()                  ? 2
                                      : cut >= start.size() + first.size() ? 1
                                                                           : 0;
    EXPECT_EQ(reading.contents->items.size(), whole_records);
    EXPECT_EQ(reading.contents->intact_size, start.size() +
                                                 (whole_records >= 1 ? first.size() : 0) +
                                                 (whole_records == 2 ? second.size() : 0));
  }
}

// Flips one bit in each byte of the last record in turn; the changed record must be left out like
// a torn one, never read as some other item.
TEST_F(RunJournalTest, ChangedByteInLastRecordIsNeverMisread) {
  const std::string kept = EncodeJournalStart(header_) + EncodeJournalItem(Item(header_, 2));
  const std::string last = EncodeJournalItem(Item(header_, 4, {{.path = "p.tbi", .size = 37}}));
  for (std::size_t at = 0; at < last.size(); ++at) {
    SCOPED_TRACE(at);
    std::string changed = last;
    // XOR with 0x01 always changes the byte, e.g. '1' (0x31) becomes '0' (0x30).
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    const JournalReading reading = ParseJournal(kept + changed);
    ASSERT_TRUE(reading.contents);
    // Only the untouched record at position 2 remains.
    ASSERT_EQ(reading.contents->items.size(), 1U);
    EXPECT_EQ(reading.contents->items[0].position, 2);
  }
}

// Resume followed by Append must write the new record where the whole records end, not after the
// torn bytes.
TEST_F(RunJournalTest, AppendAfterResumeCutsTheTornEndSoNewRecordsReadBack) {
  const std::string start = EncodeJournalStart(header_);
  const std::string first = EncodeJournalItem(Item(header_, 2));
  const std::string torn = EncodeJournalItem(Item(header_, 3));
  // Every cut of the last record, from its first byte to all but its last.
  for (std::size_t length = 1; length < torn.size(); ++length) {
    SCOPED_TRACE(length);
    // Lengths run from 1 to one short of the whole record, so the tail is always torn and never
    // empty.
    const std::string left = start + first + torn.substr(0, length);
    app::WriteFileBytes(File(), left);
    RunJournal journal;
    const JournalReading reading = journal.Resume(File());
    ASSERT_TRUE(reading.contents) << reading.reason;
    ASSERT_EQ(reading.contents->items.size(), 1U);
    // Resume only reads; the torn bytes are still in the file until the next record is written.
    ASSERT_EQ(app::ReadFileBytes(File()), left);  // a resume that is refused changes nothing
    ASSERT_EQ(journal.Append(Item(header_, 3)), std::nullopt);
    journal.Close();
    // Appending item 3 again yields exactly the bytes of the whole record, so the torn tail was
    // cut off at the intact size and the new record written there.
    EXPECT_EQ(app::ReadFileBytes(File()), start + first + torn);
  }
}

// Two records for position 1, with another item between them.
TEST_F(RunJournalTest, LaterRecordOfAPositionTakesThePlaceOfTheEarlier) {
  JournalItem again = Item(header_, 1);
  again.row = "again\r\n";
  const JournalReading reading =
      ParseJournal(EncodeJournalStart(header_) + EncodeJournalItem(Item(header_, 1)) +
                   EncodeJournalItem(Item(header_, 2)) + EncodeJournalItem(again));
  ASSERT_TRUE(reading.contents);
  // Only the later record of position 1 is kept, and it stands in the later record's place, after
  // position 2.
  EXPECT_EQ(reading.contents->items, (std::vector<JournalItem>{Item(header_, 2), again}));
}

// Each case is whole, well-formed bytes that a run never writes; unlike a torn tail, they make the
// whole journal damaged.
TEST_F(RunJournalTest, WholeRecordsNoRunWritesMakeItDamaged) {
  JournalItem other_id = Item(header_, 2);
  other_id.item_id = "1003";
  JournalItem outside = Item(header_, 4);
  outside.position = 5;
  JournalItem before_first = Item(header_, 1);
  before_first.position = 0;
  // The "a second header" case drops the first 23 bytes, the length of the line "itempack run
  // journal 3\n", leaving a bare header record after the real one.
  const std::string start = EncodeJournalStart(header_);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"another file", "宝贝名称,宝贝类目\r\n"_gbk},
      {"first line only", "itempack run journal 1\n"},
      {"header cut short", start.substr(0, start.size() - 1)},
      {"an item where the header goes",
       "itempack run journal 1\n" + EncodeJournalItem(Item(header_, 1))},
      {"an item of another ID", start + EncodeJournalItem(other_id)},
      {"a position after the last row", start + EncodeJournalItem(outside)},
      {"position 0", start + EncodeJournalItem(before_first)},
      {"a second header", start + EncodeJournalStart(header_).substr(23)},
  };
  // Every case gives no contents and the kDamaged problem.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const JournalReading reading = ParseJournal(test.bytes);
    EXPECT_FALSE(reading.contents);
    EXPECT_EQ(reading.problem, JournalProblem::kDamaged);
  }
}

// With no file, both reading and resuming report kMissing; a failed Resume holds nothing.
TEST_F(RunJournalTest, HeldJournalIsInUseAndLetGoItReads) {
  EXPECT_EQ(ReadJournal(File()).problem, JournalProblem::kMissing);
  RunJournal missing;
  EXPECT_EQ(missing.Resume(File()).problem, JournalProblem::kMissing);
  EXPECT_FALSE(missing.Held());

  RunJournal journal;
  ASSERT_EQ(journal.Create(File(), header_), std::nullopt);
  // Create keeps the file held, so even a plain read reports kInUse, and so does a second
  // journal's Resume.
  EXPECT_EQ(ReadJournal(File()).problem, JournalProblem::kInUse);
  RunJournal second;
  EXPECT_EQ(second.Resume(File()).problem, JournalProblem::kInUse);
  journal.Close();
  EXPECT_TRUE(ReadJournal(File()).contents);
  // Once released, the file reads, and the second journal's Resume succeeds and takes hold, so the
  // read after it is kInUse again.
  EXPECT_TRUE(second.Resume(File()).contents);
  EXPECT_EQ(ReadJournal(File()).problem, JournalProblem::kInUse);
}

// After Remove, Append still reports success but writes nothing and creates no file.
TEST_F(RunJournalTest, RemovedJournalIsGoneAndTakesNoMoreRecords) {
  RunJournal journal;
  ASSERT_EQ(journal.Create(File(), header_), std::nullopt);
  journal.Remove();
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_EQ(journal.Append(Item(header_, 1)), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(File()));
}

// Create must refuse a path that is already taken, whether by a journal left behind, a link to a
// file or a link to nothing, and must change neither the link nor what it points to.
TEST_F(RunJournalTest, NewJournalNeitherReplacesNorFollowsWhatIsThere) {
  const std::filesystem::path victim = Folder() / "victim.csv";
  const struct {
    const char* name;
    std::function<void()> plant;
  } cases[] = {
      {"another run's journal",
       [&] {
         // killed_run is destroyed when the lambda returns, which lets go of the file and leaves
         // it as another run's journal.
         RunJournal killed_run;
         ASSERT_EQ(killed_run.Create(File(), header_), std::nullopt);
       }},
      {"a link to a file", [&] { std::filesystem::create_symlink(victim, File()); }},
      {"a link to nothing yet",
       [&] { std::filesystem::create_symlink(Folder() / "nothing", File()); }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    app::WriteFileBytes(victim, "the seller's file");
    test.plant();
    // For a link its target, for a file its bytes: both are compared after the refused Create to
    // show nothing changed.
    const std::string planted = std::filesystem::is_symlink(File())
                                    ? std::filesystem::read_symlink(File()).string()
                                    : app::ReadFileBytes(File());
    // The dangling link counts as taken too, although std::filesystem::exists, which follows
    // links, would report it absent.
    EXPECT_TRUE(JournalPathTaken(File()));

    RunJournal new_run;
    EXPECT_NE(new_run.Create(File(), header_), std::nullopt);
    EXPECT_FALSE(new_run.Held());
    EXPECT_EQ(app::ReadFileBytes(victim), "the seller's file");
    // The refused Create did not create the dangling link's target.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "nothing"));
    EXPECT_EQ(std::filesystem::is_symlink(File()) ? std::filesystem::read_symlink(File()).string()
                                                  : app::ReadFileBytes(File()),
              planted);
    // Nor is a link read or taken over as a journal.
    if (std::filesystem::is_symlink(File())) {
      // A link is reported kUnreadable rather than followed.
      EXPECT_EQ(ReadJournal(File()).problem, JournalProblem::kUnreadable);
      EXPECT_FALSE(RunJournal().Resume(File()).contents);
    }
    // remove deletes the link itself, not its target, so each case starts from a free path.
    std::filesystem::remove(File());
  }
  EXPECT_FALSE(JournalPathTaken(File()));
}

// Builds a version 1 journal by hand. Each field is written as "<length>:<text>,", e.g. the layout
// "4" becomes "1:4,". The fields are the package path, the layout, the row count and then every
// cell. The head line is "H <payload size>" followed by the MD5 of head plus payload.
TEST_F(RunJournalTest, VersionOneJournalStillReadsWithoutOptions) {
  JournalHeader version1 = header_;
  version1.started = 0;
  version1.options.reset();
  // Version 1 wrote the layout and then the rows.
  std::string payload;
  const auto field = [&](std::string_view text) {
    payload += std::to_string(text.size()) + ":" + std::string(text) + ",";
  };
  field(version1.package_path);
  // header_'s layout is k4X, so the field "4" must read back as k4X.
  field("4");
  field(std::to_string(version1.rows.size()));
  for (const app::ItemListRow& row : version1.rows) {
    for (const std::string& cell : row) field(cell);
  }
  const std::string head = "H " + std::to_string(payload.size());
  // Version 1 first line, head line with digest, payload and its newline, then one record in the
  // current item format.
  const std::string bytes = "itempack run journal 1\n" + head + " " +
                            common::Md5Hex(head + payload) + "\n" + payload + "\n" +
                            EncodeJournalItem(Item(header_, 2));
  const JournalReading reading = ParseJournal(bytes);
  ASSERT_TRUE(reading.contents) << reading.reason;
  // A version 1 header reads with started 0 and no options.
  EXPECT_EQ(reading.contents->header, version1);
  EXPECT_EQ(reading.contents->items, std::vector<JournalItem>{Item(header_, 2)});
}

// The header's format and the options' format are set alike, so each layout goes through encoding
// and reading back whole.
TEST_F(RunJournalTest, EachLayoutReadsBack) {
  for (const auto layout :
       {app::PackageFormat::k4X, app::PackageFormat::k5X, app::PackageFormat::k5XUnicode}) {
    SCOPED_TRACE(static_cast<int>(layout));
    JournalHeader header = header_;
    header.package_format = layout;
    header.options->settings.package_format = layout;
    const JournalReading reading = ParseJournal(EncodeJournalStart(header));
    ASSERT_TRUE(reading.contents) << reading.reason;
    EXPECT_EQ(reading.contents->header, header);
  }
}

// Version 2 wrote the options without the import folder: its runs named
// their pictures as on this machine, and go on so.
TEST_F(RunJournalTest, VersionTwoJournalStillReadsWithoutTheImportFolder) {
  // With "D:\MARK", seven characters, the folder's field is exactly "7:D:\MARK,", which ReplaceAll
  // can cut out.
  JournalHeader version2 = header_;
  version2.options->settings.import_folder = "D:\\MARK"_gbk;
  const std::string start = EncodeJournalStart(version2);
  const std::string head_line = "itempack run journal 3\n";
  ASSERT_TRUE(start.starts_with(head_line));
  const std::string record = start.substr(head_line.size());
  // After the first line comes the head line, then the payload ending in '\n'; the payload's
  // length leaves out that newline.
  const std::size_t payload_start = record.find('\n') + 1;
  // The import folder is the last field of the options; the payload without it is version 2's.
  const std::string payload = common::ReplaceAll(
      record.substr(payload_start, record.size() - payload_start - 1), "7:D:\\MARK,", "");
  const std::string head = "H " + std::to_string(payload.size());
  const std::string bytes = "itempack run journal 2\n" + head + " " +
                            common::Md5Hex(head + payload) + "\n" + payload + "\n" +
                            EncodeJournalItem(Item(header_, 2));
  // Fails if the folder's field was not found, since the journal would otherwise still hold it and
  // not be version 2's.
  ASSERT_NE(payload.size(), record.size() - payload_start - 1);

  const JournalReading reading = ParseJournal(bytes);

  ASSERT_TRUE(reading.contents) << reading.reason;
  // A version 2 header reads back with an empty import folder.
  version2.options->settings.import_folder.clear();
  EXPECT_EQ(reading.contents->header, version2);
  EXPECT_EQ(reading.contents->items, std::vector<JournalItem>{Item(header_, 2)});
}

// A run names its pictures in the folder it took; a journal that holds no
// folder a run takes is no journal of ours.
TEST_F(RunJournalTest, ImportFolderThatIsNoFolderIsDamaged) {
  // A drive name followed directly by a name, with no backslash after the colon, encodes without
  // complaint but reads as damaged.
  JournalHeader header = header_;
  header.options->settings.import_folder = "D:淘宝数据包"_gbk;
  EXPECT_EQ(ParseJournal(EncodeJournalStart(header)).problem, JournalProblem::kDamaged);
}

// An item's images are intact only when each path names a regular file whose size is exactly the
// recorded size.
TEST_F(RunJournalTest, ImagesAreIntactOnlyWhenEachFileHasItsSize) {
  app::WriteFileBytes(Folder() / "a.tbi", "abc");
  std::filesystem::create_directory(Folder() / "folder");
  // Paths are stored in the text form a journal keeps.
  const std::string a = common::TextFromPath(Folder() / "a.tbi");
  const struct {
    const char* name;
    std::vector<JournalImage> images;
    bool intact;
  } cases[] = {
      {"no images", {}, true},
      {"present with its size", {{.path = a, .size = 3}}, true},
      {"shorter than written", {{.path = a, .size = 4}}, false},
      {"one of two missing",
       {{.path = a, .size = 3}, {.path = common::TextFromPath(Folder() / "b.tbi"), .size = 0}},
       false},
      {"a folder by that name",
       {{.path = common::TextFromPath(Folder() / "folder"), .size = 0}},
       false},
  };
  // ImagesIntact needs only the item's images; its position and row do not matter here.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(ImagesIntact(Item(header_, 1, test.images)), test.intact);
  }
}

// NotedJournal gives what NoteJournal wrote; ForgetJournal clears the note only when it is given
// the journal that is noted.
TEST_F(RunJournalTest, NoteNamesTheJournalUntilItsRunForgetsIt) {
  const std::filesystem::path note = JournalNoteFile(Folder(), "itempack");
  // Each name gets its own note file in the same folder.
  EXPECT_NE(note, JournalNoteFile(Folder(), "itempack-cli"));
  EXPECT_EQ(NotedJournal(note), std::nullopt);
  ASSERT_EQ(NoteJournal(note, File()), std::nullopt);
  EXPECT_EQ(NotedJournal(note), File());
  ForgetJournal(note, Folder() / "other.csv.journal");
  EXPECT_EQ(NotedJournal(note), File());
  ForgetJournal(note, File());
  EXPECT_EQ(NotedJournal(note), std::nullopt);
}

// Rows 2 and 4 of the four were converted.
class PlanResumeTest : public testing::Test {
 protected:
  // Copies header rows by 1-based position, in the order given, so a test can build lists out of
  // order or with repeats.
  std::vector<app::ItemListRow> Rows(std::initializer_list<int> positions) const {
    std::vector<app::ItemListRow> rows;
    for (const int position : positions) {
      rows.push_back(header_.rows[static_cast<std::size_t>(position - 1)]);
    }
    return rows;
  }

  app::TempFolder folder_;
  JournalHeader header_ = Header(folder_.Path());
  // The kept items are out of position order (4, 2); a plan must return them as given.
  std::vector<JournalItem> kept_ = {Item(header_, 4), Item(header_, 2)};
};

// list_rows gives each header position its index in the list, or -1 when the row is not in it.
// Example: for rows 1 and 3, position 1→0, 2→-1, 3→1, 4→-1.
TEST_F(PlanResumeTest, ListOfEveryRowOrOfThoseLeftMatches) {
  const struct {
    const char* name;
    std::vector<app::ItemListRow> list;
    std::vector<int> list_rows;
  } cases[] = {
      {"every row, as the list file kept them", Rows({1, 2, 3, 4}), {0, 1, 2, 3}},
      {"those left, as the desktop app refills them", Rows({1, 3}), {0, -1, 1, -1}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::optional<ResumePlan> plan = PlanResume(header_, kept_, test.list);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->list_rows, test.list_rows);
    EXPECT_EQ(plan->kept, kept_);
  }
}

// A list matches only if it is every row in order or exactly the rows not yet converted in order;
// anything else gives no plan.
TEST_F(PlanResumeTest, ListOfOtherRowsDoesNotMatch) {
  std::vector<app::ItemListRow> other_price = Rows({1, 3});
  other_price[1][app::kPriceColumn] = "2";
  std::vector<app::ItemListRow> other_name = Rows({1, 2, 3, 4});
  other_name[0][app::kNameColumn] += " ";
  const struct {
    const char* name;
    std::vector<app::ItemListRow> list;
  } cases[] = {
      {"a price changed", other_price},
      {"a name changed", other_name},
      {"another order", Rows({3, 1})},
      {"a row not converted missing", Rows({1})},
      {"one converted row kept, the other not", Rows({1, 2, 3})},
      {"a row more", Rows({1, 2, 3, 4, 1})},
      {"empty", {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(PlanResume(header_, kept_, test.list), std::nullopt);
  }
}

// With all four rows converted, an empty list matches and every position maps to -1; the full list
// matches as well, each position to its own index.
TEST_F(PlanResumeTest, EveryRowConvertedLeavesNothingToConvert) {
  const std::vector<JournalItem> all = {Item(header_, 3), Item(header_, 1), Item(header_, 4),
                                        Item(header_, 2)};
  const std::optional<ResumePlan> left_none = PlanResume(header_, all, {});
  ASSERT_TRUE(left_none);
  EXPECT_EQ(left_none->list_rows, std::vector<int>(4, -1));
  EXPECT_EQ(left_none->kept, all);
  const std::optional<ResumePlan> every_row = PlanResume(header_, all, Rows({1, 2, 3, 4}));
  ASSERT_TRUE(every_row);
  EXPECT_EQ(every_row->list_rows, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace run
