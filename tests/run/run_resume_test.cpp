// A run that was cut off before it wrote its package, going on from its journal.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings/output_path.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/package_columns.h"
#include "convert/package_file.h"
#include "market/item_service.h"
#include "package_row_set.h"
#include "run/run_controller.h"
#include "run/run_journal.h"
#include "run_fixture.h"

using namespace common::literals;

namespace run {
namespace {

using namespace std::chrono_literals;

std::multiset<std::string> PackageLines(const std::string& package) {
  return app::PackageRowSet(app::ReadFileBytes(common::PathFromText(package)),
                            convert::PackageHeader(app::PackageFormat::k5X));
}

class RunResumeTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    std::filesystem::create_directories(temp_.Path() / "out");
    journal_note_ = temp_.Path() / "itempack.unfinished_run";
    NewController();
  }

  std::string Package(const std::string& name = "items.csv") const {
    return common::TextFromPath(temp_.Path() / "out" / name);
  }
  std::filesystem::path JournalOf(const std::string& package) const {
    return common::PathFromText(JournalPathOf(package));
  }
  void SetBox(const std::string& text) {
    ui_thread_.Invoke([&] { settings_controls_.save_path_box.SetText(text); });
  }
  void ClearList() {
    ui_thread_.Invoke([&] { window_.item_list.RemoveAllRows(); });
  }
  // The rows AddRows makes.
  static std::vector<app::ItemListRow> Rows(const std::vector<std::string>& ids) {
    std::vector<app::ItemListRow> rows;
    for (const std::string& id : ids) rows.push_back({"宝贝"_gbk + id, "", "", id});
    return rows;
  }
  std::multiset<std::string> RequestedIds() const {
    std::multiset<std::string> ids;
    for (const market::Request& request : market_.Recorded()) {
      if (request.Path() == market::kGatewayPath)
        ids.insert(request.QueryValue("num_iid").value_or(""));
    }
    return ids;
  }
  // A journal of a run over `ids` into `package`, holding `items`.
  void WriteJournal(const std::string& package, const std::vector<std::string>& ids,
                    const std::vector<JournalItem>& items,
                    app::PackageFormat package_format = app::PackageFormat::k5X) {
    RunJournal journal;
    ASSERT_EQ(journal.Create(
                  JournalOf(package),
                  {.package_path = package, .package_format = package_format, .rows = Rows(ids)}),
              std::nullopt);
    for (const JournalItem& item : items) ASSERT_EQ(journal.Append(item), std::nullopt);
  }
  // Runs `ids` into `package` until `converted` items are done, then ends the
  // program: the run stops where it is and leaves its journal.
  void CutRun(const std::vector<std::string>& ids, const std::string& package, int converted) {
    AddRows(ids);
    SetBox(package);
    door_.HoldAfter(converted);
    ASSERT_TRUE(controller_->StartRun());
    ASSERT_EQ(
        controller_
            ->AwaitProgress([&](const RunProgress& now) { return now.converted >= converted; }, 30s)
            .converted,
        converted);
    controller_.reset();
    door_.Open();
    NewController();
  }
};

TEST_F(RunResumeTest, JournalHoldsEachConvertedItemUntilThePackageIsWritten) {
  const std::vector<std::string> ids = CatalogIds(4);
  AddRows(ids);
  SetBox(Package());
  door_.HoldAfter(2);
  ASSERT_TRUE(controller_->StartRun());
  ASSERT_EQ(
      controller_->AwaitProgress([](const RunProgress& now) { return now.converted >= 2; }, 30s)
          .converted,
      2);

  EXPECT_EQ(ReadJournal(JournalOf(Package())).problem, JournalProblem::kInUse);
  EXPECT_EQ(NotedJournal(journal_note_), JournalOf(Package()));
  const JournalReading reading = ParseJournal(app::ReadFileBytes(JournalOf(Package())));
  ASSERT_TRUE(reading.contents) << reading.reason;
  const JournalHeader& header = reading.contents->header;
  EXPECT_EQ(header.package_path, Package());
  EXPECT_EQ(header.package_format, app::PackageFormat::k5X);
  EXPECT_EQ(header.rows, Rows(ids));
  ASSERT_TRUE(header.options);
  EXPECT_EQ(header.options->settings.package_format, app::PackageFormat::k5X);
  EXPECT_GT(header.started, 0);
  ASSERT_EQ(reading.contents->items.size(), 2U);
  for (const JournalItem& item : reading.contents->items) {
    EXPECT_EQ(item.item_id, ids[static_cast<std::size_t>(item.position - 1)]);
    EXPECT_TRUE(item.row.starts_with("|*|") && item.row.ends_with("\r\n")) << item.row;
    EXPECT_FALSE(item.images.empty());
    EXPECT_TRUE(ImagesIntact(item));
  }

  door_.Open();
  ASSERT_TRUE(controller_->WaitUntilIdle());
  EXPECT_FALSE(std::filesystem::exists(JournalOf(Package())));
  EXPECT_EQ(NotedJournal(journal_note_), std::nullopt);
}

TEST_F(RunResumeTest, CutRunGoesOnAndEndsAsARunNeverCut) {
  const std::vector<std::string> ids = CatalogIds(6);
  AddRows(ids);
  SetBox(Package("whole.csv"));
  ASSERT_TRUE(controller_->StartRun());
  ASSERT_TRUE(controller_->WaitUntilIdle());
  const std::multiset<std::string> whole = PackageLines(Package("whole.csv"));

  const struct {
    const char* name;
    bool rows_left_only;  // the desktop app's list, refilled with what is left
  } cases[] = {{"the list as it was", false}, {"the list of the rows left", true}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string package = Package(std::string(test.name) + ".csv");
    CutRun(ids, package, 2);
    ASSERT_FALSE(std::filesystem::exists(common::PathFromText(package)));
    const JournalReading cut = ReadJournal(JournalOf(package));
    ASSERT_TRUE(cut.contents) << cut.reason;
    std::multiset<std::string> left(ids.begin(), ids.end());
    for (const JournalItem& item : cut.contents->items) left.erase(item.item_id);
    ASSERT_EQ(left.size(), 4U);
    if (test.rows_left_only) {
      ClearList();
      AddRows(std::vector<std::string>(left.begin(), left.end()));
    }
    market_.ClearRecorded();

    EXPECT_EQ(controller_->ResumeRun(JournalOf(package)).refusal, ResumeRefusal::kNone);
    const std::optional<Completion> completion = controller_->WaitUntilIdle();

    ASSERT_TRUE(completion);
    EXPECT_EQ(completion->total_items, 6);
    EXPECT_EQ(completion->succeeded, 6);
    EXPECT_EQ(RequestedIds(), left);
    EXPECT_EQ(PackageLines(package), whole);
    EXPECT_TRUE(ListIds().empty());
    EXPECT_FALSE(std::filesystem::exists(JournalOf(package)));
    EXPECT_EQ(NotedJournal(journal_note_), std::nullopt);
  }
}

// A run goes on naming its pictures in the import folder it began with,
// whatever the settings say by then, and its completion says where the
// package goes.
TEST_F(RunResumeTest, ResumedRunKeepsTheImportFolderItBeganWith) {
  settings_.desc_image_mode = app::DescImageMode::kAll;
  settings_.import_folder = "D:\\淘宝数据包"_gbk;
  const std::vector<std::string> ids = CatalogIds(4);
  CutRun(ids, Package(), 2);
  settings_.import_folder = "E:\\换了"_gbk;

  EXPECT_EQ(controller_->ResumeRun(JournalOf(Package())).refusal, ResumeRefusal::kNone);
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->succeeded, 4);
  EXPECT_EQ(completion->import_folder, "D:\\淘宝数据包"_gbk);
  EXPECT_EQ(LabelsOf(*completion).copy_to, "把数据包文件夹复制到 D:\\淘宝数据包 后再导入"_gbk);
  const std::string package = app::ReadFileBytes(common::PathFromText(Package()));
  EXPECT_TRUE(common::ContainsText(package, "file:///D:/淘宝数据包/items/"_gbk));
  EXPECT_TRUE(common::ContainsText(package, "<img>D:\\淘宝数据包\\items\\"_gbk));
  EXPECT_FALSE(common::ContainsText(package, "换了"_gbk));
  EXPECT_FALSE(common::ContainsText(package, common::TextFromPath(temp_.Path())));
}

// A run goes on writing the form it began with: 5.X（Unicode）, whatever the
// settings say by then.
TEST_F(RunResumeTest, ResumedRunKeepsTheUnicodeForm) {
  settings_.package_format = app::PackageFormat::k5XUnicode;
  const std::vector<std::string> ids = CatalogIds(4);
  CutRun(ids, Package(), 2);
  settings_.package_format = app::PackageFormat::k4X;

  EXPECT_EQ(controller_->ResumeRun(JournalOf(Package())).refusal, ResumeRefusal::kNone);
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->succeeded, 4);
  const std::string file = app::ReadFileBytes(common::PathFromText(Package()));
  EXPECT_TRUE(file.starts_with(convert::PackageFileBytes("", app::PackageFormat::k5XUnicode)));
  // Each of the four rows ends a line of the file, CR LF in UTF-16LE.
  std::size_t lines = 0;
  for (std::size_t at = file.find(std::string("\r\0\n\0", 4)); at != std::string::npos;
       at = file.find(std::string("\r\0\n\0", 4), at + 4)) {
    ++lines;
  }
  EXPECT_EQ(lines, 3u + 4u);
}

TEST_F(RunResumeTest, RefusedResumeChangesNothing) {
  const std::vector<std::string> ids = CatalogIds(3);
  const std::vector<std::string> reversed(ids.rbegin(), ids.rend());
  const JournalItem first{.position = 1, .item_id = ids[0], .row = "|*|A|*|\r\n", .images = {}};
  WriteJournal(Package(), ids, {first});
  app::WriteFileBytes(JournalOf(Package("bad.csv")), "itempack run journal 1\nH 1 0\n");
  RunJournal holder;
  const struct {
    const char* name;
    std::string box;
    std::filesystem::path journal;
    std::vector<std::string> list;
    bool held;
    ResumeRefusal refusal;
  } cases[] = {
      {"no journal", Package("none.csv"), JournalOf(Package("none.csv")), ids, false,
       ResumeRefusal::kNoJournal},
      {"another package in the box", Package("other.csv"), JournalOf(Package()), ids, false,
       ResumeRefusal::kOtherPackage},
      {"no package in the box", app::SavePathHint(), JournalOf(Package()), ids, false,
       ResumeRefusal::kOtherPackage},
      {"other rows in the list", Package(), JournalOf(Package()), reversed, false,
       ResumeRefusal::kOtherList},
      {"a run going on holds the journal", Package(), JournalOf(Package()), ids, true,
       ResumeRefusal::kJournalInUse},
      {"not a journal", Package("bad.csv"), JournalOf(Package("bad.csv")), ids, false,
       ResumeRefusal::kJournalDamaged},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ClearList();
    AddRows(test.list);
    SetBox(test.box);
    if (test.held) {
      ASSERT_TRUE(holder.Resume(test.journal).contents);
    }
    const std::string journal_before = app::ReadFileBytes(JournalOf(Package()));

    const ResumeOutcome outcome = controller_->ResumeRun(test.journal);
    holder.Close();

    EXPECT_EQ(outcome.refusal, test.refusal);
    EXPECT_NE(outcome.reason, "");
    EXPECT_EQ(controller_->Progress().phase, RunPhase::kIdle);
    EXPECT_EQ(app::ReadFileBytes(JournalOf(Package())), journal_before);
    EXPECT_EQ(ListIds(), test.list);
    EXPECT_TRUE(RequestedIds().empty());
    EXPECT_TRUE(Completions().empty());
  }
  EXPECT_FALSE(std::filesystem::exists(common::PathFromText(Package())));
}

TEST_F(RunResumeTest, ItemsKeptFromTheJournalAreNotAskedForAgain) {
  const std::vector<std::string> ids = CatalogIds(2);
  const std::filesystem::path gone = temp_.Path() / "out" / "gone.tbi";
  const JournalItem first{.position = 1, .item_id = ids[0], .row = "|*|A|*|,1\r\n", .images = {}};
  JournalItem first_image_gone = first;
  first_image_gone.images = {{.path = common::TextFromPath(gone), .size = 3}};
  const JournalItem second{.position = 2, .item_id = ids[1], .row = "|*|B|*|,2\r\n", .images = {}};
  const struct {
    const char* name;
    std::vector<JournalItem> journal;
    std::vector<std::string> list;
    std::multiset<std::string> requested;
  } cases[] = {
      {"every item converted, none left in the list", {second, first}, {}, {}},
      {"every item converted, the list as it was", {second, first}, ids, {}},
      {"an item whose image is gone", {second, first_image_gone}, ids, {ids[0]}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // The run began with the other layout than the settings now say.
    WriteJournal(Package(), ids, test.journal, app::PackageFormat::k4X);
    ClearList();
    AddRows(test.list);
    SetBox(Package());
    market_.ClearRecorded();

    EXPECT_EQ(controller_->ResumeRun(JournalOf(Package())).refusal, ResumeRefusal::kNone);
    const std::optional<Completion> completion = controller_->WaitUntilIdle();

    ASSERT_TRUE(completion);
    EXPECT_EQ(completion->succeeded, 2);
    EXPECT_EQ(RequestedIds(), test.requested);
    const std::string package = app::ReadFileBytes(common::PathFromText(Package()));
    const std::string header = convert::PackageHeader(app::PackageFormat::k4X);
    if (test.requested.empty()) {
      EXPECT_EQ(package, header + "\"B\",2\r\n\"A\",1\r\n");
    } else {
      EXPECT_TRUE(package.starts_with(header + "\"B\",2\r\n")) << package;
      EXPECT_EQ(common::SplitText(package, "\r\n").size(), 4U);  // header, two rows, the end
    }
  }
}

TEST_F(RunResumeTest, StartQuestionGoesOnWithYesAndDropsTheJournalWithNo) {
  const std::vector<std::string> ids = CatalogIds(3);
  const std::filesystem::path image = temp_.Path() / "out" / "kept.tbi";
  app::WriteFileBytes(image, "abc");
  const std::vector<JournalImage> images = {{.path = common::TextFromPath(image), .size = 3}};
  const std::vector<JournalItem> items = {
      {.position = 3, .item_id = ids[2], .row = "|*|C|*|\r\n", .images = images},
      {.position = 1, .item_id = ids[0], .row = "|*|A|*|\r\n", .images = images}};
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    WriteJournal(Package(), ids, items);
    ASSERT_EQ(NoteJournal(journal_note_, JournalOf(Package())), std::nullopt);
    SetBox(app::SavePathHint());
    market_.ClearRecorded();
    const std::size_t questions = Questions().size();
    prompts_.recorded.SetNextQuestionAnswer(yes ? app::QuestionAnswer::kYes
                                                : app::QuestionAnswer::kNo);

    controller_->OfferUnfinishedRun();
    const std::optional<Completion> completion = controller_->WaitUntilIdle();

    ASSERT_EQ(Questions().size(), questions + 1);
    EXPECT_EQ(
        Questions().back(),
        (app::ShownMessage{"上次生成数据包未完成（已完成 2/3），是否继续？"_gbk, "提示"_gbk}));
    EXPECT_FALSE(std::filesystem::exists(JournalOf(Package())));
    EXPECT_EQ(NotedJournal(journal_note_), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(image));
    EXPECT_TRUE(ListIds().empty());
    if (yes) {
      ASSERT_TRUE(completion);
      EXPECT_EQ(completion->total_items, 3);
      EXPECT_EQ(completion->succeeded, 3);
      EXPECT_EQ(RequestedIds(), std::multiset<std::string>{ids[1]});
      EXPECT_TRUE(std::filesystem::exists(common::PathFromText(Package())));
    } else {
      EXPECT_TRUE(RequestedIds().empty());
      EXPECT_EQ(SavePathBox(), app::SavePathHint());
    }
    std::filesystem::remove(common::PathFromText(Package()));
  }
}

TEST_F(RunResumeTest, StartQuestionIsNotAskedWithoutARunToGoOnWith) {
  const std::vector<std::string> ids = CatalogIds(2);
  RunJournal holder;
  const struct {
    const char* name;
    std::function<void()> arrange;
    bool note_stays;
  } cases[] = {
      {"no note", [] {}, false},
      {"the noted journal is gone",
       [&] { ASSERT_EQ(NoteJournal(journal_note_, JournalOf(Package("gone.csv"))), std::nullopt); },
       false},
      {"a run going on holds the journal",
       [&] {
         WriteJournal(Package(), ids, {});
         ASSERT_EQ(NoteJournal(journal_note_, JournalOf(Package())), std::nullopt);
         ASSERT_TRUE(holder.Resume(JournalOf(Package())).contents);
       },
       true},
      {"the list is not empty",
       [&] {
         WriteJournal(Package(), ids, {});
         ASSERT_EQ(NoteJournal(journal_note_, JournalOf(Package())), std::nullopt);
         AddRows({"123"});
       },
       true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    test.arrange();

    controller_->OfferUnfinishedRun();

    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(controller_->Progress().phase, RunPhase::kIdle);
    EXPECT_EQ(NotedJournal(journal_note_).has_value(), test.note_stays);
    holder.Close();
    ClearList();
    std::filesystem::remove(journal_note_);
    std::filesystem::remove(JournalOf(Package()));
  }
}

TEST_F(RunResumeTest, EndWithoutAPackageWrittenKeepsTheJournalOnlyWhenItFailed) {
  const struct {
    const char* name;
    std::function<void()> end;
    bool journal_stays;
  } cases[] = {
      {"stop, with the package", [this] { StopWith(app::QuestionAnswer::kYes); }, false},
      {"stop, without the package", [this] { StopWith(app::QuestionAnswer::kNo); }, false},
      {"the package cannot be written",
       [this] {
         std::filesystem::create_directory(common::PathFromText(Package()));
         door_.Open();
       },
       true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    AddRows(CatalogIds(3));
    SetBox(Package());
    door_.HoldAfter(1);
    ASSERT_TRUE(controller_->StartRun());
    ASSERT_TRUE(door_.AwaitHeld(2));

    test.end();
    controller_->WaitUntilIdle();
    door_.Open();

    EXPECT_EQ(std::filesystem::exists(JournalOf(Package())), test.journal_stays);
    EXPECT_EQ(NotedJournal(journal_note_).has_value(), test.journal_stays);
    ClearList();
    std::filesystem::remove_all(common::PathFromText(Package()));
    std::filesystem::remove(JournalOf(Package()));
  }
}

}  // namespace
}  // namespace run
