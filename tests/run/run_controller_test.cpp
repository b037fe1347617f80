// Starting and finishing a run over the whole list.
#include "run/run_controller.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/messages.h"
#include "app/ports/option_controls.h"
#include "app/settings/output_path.h"
#include "common/clock.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/package_columns.h"
#include "run_fixture.h"

using namespace common::literals;

namespace run {
namespace {

std::size_t Count(std::string_view text, std::string_view gbk) {
  return common::SplitText(text, gbk).size() - 1;
}

TEST_F(RunTest, EmptyListStartsNothing) {
  EXPECT_FALSE(controller_->StartRun());

  EXPECT_EQ(SavePathBox(), app::SavePathHint());
  EXPECT_FALSE(std::filesystem::exists(Desktop()));
  EXPECT_TRUE(ControlChanges().empty());
  EXPECT_EQ(LogText(), "");
}

TEST_F(RunTest, RunsAThousandRowsAndRefusesMoreAfterFixingThePath) {
  struct Case {
    const char* name;
    int rows;
    bool started;
  };
  const Case cases[] = {{"1000 rows run", 1000, true}, {"1001 rows are refused", 1001, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Desktop());  // the same second would give the next name
    door_.HoldAfter(0);
    ui_thread_.Invoke([this] {
      window_.item_list.RemoveAllRows();
      settings_controls_.save_path_box.SetText(app::SavePathHint());
    });
    AddRows(std::vector<std::string>(static_cast<std::size_t>(c.rows), "1"));

    EXPECT_EQ(controller_->StartRun(), c.started);

    EXPECT_EQ(SavePathBox(), DefaultPackagePath());
    EXPECT_TRUE(
        std::filesystem::is_directory(common::PathFromText(DefaultPackagePath()).parent_path()));
    if (c.started) {
      EXPECT_EQ(controller_->Progress().total_items, 1000);
      StopWith(app::QuestionAnswer::kNo);
    } else {
      EXPECT_EQ(ListIds().size(), 1001u);
      EXPECT_EQ(
          ui_thread_.Call([this] { return prompts_.recorded.Messages(); }),
          (std::vector<app::ShownMessage>{
              {"每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！"_gbk, "提示"_gbk}}));
    }
    door_.Open();
  }
  // The refused run changed no control.
  EXPECT_EQ(ControlChanges().size(), 2 * RunningChanges(true).size());
}

TEST_F(RunTest, FinishesInOrderLeavingTheFailedRows) {
  const std::vector<std::string> ids = CatalogIds(4);
  AddRows({ids[0], "", ids[1], ids[2], "1", "", "", ids[3]});
  ui_thread_.Invoke(
      [this] { settings_controls_.options.CheckRadio(app::OptionRadioButton::kRemoveLinks); });

  ASSERT_TRUE(controller_->StartRun());
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  const std::string log = LogText();
  const std::string path = DefaultPackagePath();
  EXPECT_TRUE(
      log.starts_with(common::LogStamp() + "  去除空ID宝贝【实际宝贝数量为5  个宝贝】\r\n"_gbk));
  // Each row by its number, with the name of its row once the empty ones are gone.
  const std::vector<std::string> rows = {ids[0], ids[1], ids[2], "1", ids[3]};
  for (std::size_t n = 1; n <= rows.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Count(log, "  开始下载 第："_gbk + std::to_string(n) + "/5 个宝贝:宝贝"_gbk +
                             rows[n - 1] + "\r\n"),
              1u);
  }
  const std::vector<std::string> finishing = {
      "  根据设置，正在进行描述超链接处理……\r\n"_gbk, "  描述超链接处理完毕\r\n"_gbk,
      "/5 个宝贝 下载完成！成功： 4 失败：1 正在写文件...\r\n"_gbk, " 文件写成功！\r\n"_gbk,
      " 数据包存放位置"_gbk + path + "\r\n"};
  std::size_t at = 0;
  for (const std::string& line : finishing) {
    SCOPED_TRACE(common::GbkToUtf8(line));
    const std::size_t found = common::FindText(log, line, at);
    ASSERT_NE(found, common::kNotFound);
    at = found + line.size();
  }
  EXPECT_EQ(at, log.size());

  const Completion expected{
      .total_items = 5,
      .succeeded = 4,
      .failed = 1,
      .output_folder = path.substr(0, path.rfind('/') + 1),
      .package_path = path,
      .package_written = true,
      .write_failure = "",
      .converted_rows = {0, 2, 3, 7},
      .failed_items = {{.row = 4,
                        .item_id = "1",
                        .title = "宝贝1"_gbk,
                        .failure = {convert::ItemFailureKind::kServiceRefused,
                                    "商品服务拒绝：15 Remote service error"_gbk}}}};
  EXPECT_EQ(completion, expected);
  // The window opened after the list and the box were done, before the controls.
  const std::vector<CompletionScene> scenes = Completions();
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].completion, expected);
  EXPECT_EQ(scenes[0].list_rows, 1);
  EXPECT_EQ(scenes[0].save_path_box, app::SavePathHint());
  EXPECT_FALSE(scenes[0].start_enabled);
  EXPECT_EQ(LabelsOf(expected), (CompletionLabels{"下载总数： 5"_gbk, "成功下载： 4"_gbk,
                                                  "下载失败： 1"_gbk, true, "", ""}));

  std::vector<ControlChange> changes = RunningChanges(true);
  const std::vector<ControlChange> after = RunningChanges(false);
  changes.insert(changes.end(), after.begin(), after.end());
  EXPECT_EQ(ControlChanges(), changes);
  EXPECT_EQ(ListIds(), std::vector<std::string>{"1"});
  EXPECT_EQ(ui_thread_.Call([this] { return window_.count_label.Text(); }), "1");
  EXPECT_EQ(SavePathBox(), app::SavePathHint());
  EXPECT_EQ(ReadPackage(common::PathFromText(path)).size(), 3u + 4u);
  EXPECT_TRUE(std::filesystem::is_directory(common::PathFromText(path.substr(0, path.size() - 4))));
}

// Shops repeat titles and list files often carry no names: the rows that
// leave are the converted ones, whatever their names, and a row the user had
// selected stays unless its item went into the package.
TEST_F(RunTest, RemovesExactlyTheConvertedRows) {
  const std::vector<std::string> ids = CatalogIds(3);
  struct Row {
    const char* name;
    std::string id;
    bool selected_before;
  };
  const std::vector<Row> rows = {
      {"same", "1", false}, {"SAME", ids[0], false}, {"", "1", false},
      {"", ids[1], false},  {"mine", ids[2], true},  {"kept", "1", true},
  };
  ui_thread_.Invoke([&] {
    for (const Row& row : rows) {
      const int index = window_.item_list.AppendRow();
      window_.item_list.SetCell(index, app::kNameColumn, row.name);
      window_.item_list.SetCell(index, app::kIdColumn, row.id);
      if (row.selected_before) window_.item_list.SelectRow(index);
    }
  });

  ASSERT_TRUE(controller_->StartRun());
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->converted_rows, (std::vector<int>{1, 3, 4}));
  const auto left = ui_thread_.Call([this] {
    std::vector<std::string> names;
    for (int row = 0; row < window_.item_list.RowCount(); ++row) {
      names.push_back(window_.item_list.Cell(row, app::kNameColumn));
    }
    return names;
  });
  EXPECT_EQ(left, (std::vector<std::string>{"same", "", "kept"}));
  EXPECT_EQ(Selected(), std::vector<int>{2});
  EXPECT_EQ(ui_thread_.Call([this] { return window_.count_label.Text(); }), "3");
}

TEST_F(RunTest, ListOfEmptyIdsEndsAtOnceWithTheHeaderOnly) {
  AddRows({"", ""});

  ASSERT_TRUE(controller_->StartRun());
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->total_items, 0);
  EXPECT_EQ(completion->failed, 0);
  EXPECT_FALSE(LabelsOf(*completion).show_failure_button);
  EXPECT_EQ(ReadPackage(common::PathFromText(completion->package_path)).size(), 3u);
  EXPECT_TRUE(common::ContainsText(
      LogText(), " 第：0/0 个宝贝 下载完成！成功： 0 失败：0 正在写文件...\r\n"_gbk));
}

// The completion names the rules the run started with, one line each and in
// the settings' order; a run with every rule off names none (the completions
// of the other tests).
TEST_F(RunTest, CompletionNamesTheRulesTheRunApplied) {
  settings_.listing_rules = {.price = app::PriceRule{.factor_micros = 1200000,
                                                     .add_micros = -500000,
                                                     .rounding = app::PriceRounding::kEndsIn9,
                                                     .floor_micros = 0},
                             .title = std::nullopt,
                             .full_size_images = false,
                             .dedupe = true,
                             .min_price_micros = std::nullopt,
                             .max_price_micros = 100 * app::kMicros};
  AddRows(CatalogIds(2));

  ASSERT_TRUE(controller_->StartRun());
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  const std::vector<std::string> lines = {"价格规则：原价 × 1.2 - 0.5，尾数取 .9"_gbk,
                                          "去除重复宝贝"_gbk, "价格筛选：不高于 100 元"_gbk};
  EXPECT_EQ(completion->applied_rules, lines);
  const std::vector<CompletionScene> scenes = Completions();
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].completion.applied_rules, lines);
  EXPECT_EQ(LabelsOf(*completion).applied_rules,
            "已应用规则：\n价格规则：原价 × 1.2 - 0.5，尾数取 .9\n去除重复宝贝\n"
            "价格筛选：不高于 100 元"_gbk);
}

// Settings saved while items are under way leave the run's options alone:
// every row, taken before or after the save, follows the rules, the layout
// and the option boxes it began with.
TEST_F(RunTest, SettingsSavedMidRunKeepTheOptionsTheRunBeganWith) {
  settings_.listing_rules.title =
      app::TitleRule{.replacements = {}, .prefix = "新品"_gbk, .suffix = ""};
  const std::vector<std::string> ids = CatalogIds(7);
  AddRows(ids);
  door_.HoldAfter(0);
  ASSERT_TRUE(controller_->StartRun());
  // Five workers wait at the door, two rows are not yet taken.
  ASSERT_TRUE(door_.AwaitHeld(5));
  ui_thread_.Call([this] {
    settings_.listing_rules = {};
    settings_.package_format = app::PackageFormat::k4X;
    settings_controls_.options.CheckRadio(app::OptionRadioButton::kFormat4);
    settings_controls_.options.SetBoxChecked(app::OptionCheckBox::kRemoveSaleProps, true);
    return 0;
  });
  door_.Open();
  const std::optional<Completion> completion = controller_->WaitUntilIdle();
  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->succeeded, 7);

  const auto columns = convert::PackageColumns(app::PackageFormat::k5X);
  const auto column_of = [&](std::string convert::ItemRecord::*field) {
    std::size_t column = 0;
    while (column < columns.size() && columns[column].field != field) ++column;
    return column;
  };
  const std::size_t title = column_of(&convert::ItemRecord::title);
  const std::size_t picture = column_of(&convert::ItemRecord::picture);
  const std::size_t skus = column_of(&convert::ItemRecord::sku_props);
  ASSERT_LT(std::max({title, picture, skus}), columns.size());
  const auto records = ReadPackage(common::PathFromText(DefaultPackagePath()));
  ASSERT_EQ(records.size(), 3u + ids.size());
  std::size_t rows_with_skus = 0;
  for (std::size_t row = 3; row < records.size(); ++row) {
    ASSERT_EQ(records[row].size(), columns.size());
    EXPECT_TRUE(records[row][title].starts_with("新品"_gbk))
        << common::GbkToUtf8(records[row][title]);
    // The 5.X marks, not the 4.X ones the settings and the radio show now:
    // a main picture "digest:1:0:|", not "digest:0:0:|", and a sales-attribute
    // picture "digest:2:0:properties|", not "digest:1:0:properties|".
    const std::string& pictures = records[row][picture];
    EXPECT_EQ(pictures.find(":0:0:|"), std::string::npos) << pictures;
    for (std::size_t at = pictures.find(":1:0:"); at != std::string::npos;
         at = pictures.find(":1:0:", at + 1)) {
      EXPECT_EQ(pictures.substr(at + 5, 1), "|") << pictures;
    }
    if (!records[row][skus].empty()) ++rows_with_skus;
  }
  EXPECT_GT(rows_with_skus, 3u);  // the sale properties were kept for every row
}

// Whether "更改" chose the path or the user typed it, the package and its
// image folder go to the same place.
TEST_F(RunTest, BoxPathTakesThePackageAndItsImageFolder) {
  struct Case {
    const char* name;
    const char* typed;  // under the test's folder
    const char* package;
    const char* image_folder;
  };
  const Case cases[] = {
      {"a chosen file", "out/mine.csv", "out/mine.csv", "out/mine"},
      {"a typed file without extension", "out/typed", "out/typed.csv", "out/typed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(temp_.Path() / "out");
    const std::string typed = common::TextFromPath(temp_.Path() / c.typed);
    const std::filesystem::path package = temp_.Path() / c.package;
    ui_thread_.Invoke([&] { settings_controls_.save_path_box.SetText(typed); });
    AddRows(CatalogIds(1));

    ASSERT_TRUE(controller_->StartRun());
    const std::optional<Completion> completion = controller_->WaitUntilIdle();

    ASSERT_TRUE(completion);
    EXPECT_EQ(completion->package_path, common::TextFromPath(package));
    EXPECT_EQ(ReadPackage(package).size(), 3u + 1u);
    EXPECT_FALSE(std::filesystem::is_empty(temp_.Path() / c.image_folder));
    EXPECT_FALSE(std::filesystem::exists(Desktop()));
    EXPECT_EQ(SavePathBox(), app::SavePathHint());
  }
}

// A package path taken by a folder: nothing reached the seller, so every row
// stays, unselected, and the completion says why.
TEST_F(RunTest, PackageNotWrittenRemovesNothing) {
  const std::filesystem::path blocked = temp_.Path() / "taken.csv";
  std::filesystem::create_directories(blocked);
  const std::string path = common::TextFromPath(blocked);
  ui_thread_.Invoke([&] { settings_controls_.save_path_box.SetText(path); });
  const std::vector<std::string> ids = CatalogIds(3);
  AddRows(ids);

  ASSERT_TRUE(controller_->StartRun());
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  EXPECT_FALSE(completion->package_written);
  EXPECT_EQ(completion->succeeded, 3);
  EXPECT_TRUE(completion->converted_rows.empty());
  EXPECT_FALSE(completion->write_failure.empty());
  EXPECT_EQ(LabelsOf(*completion).not_written, "数据包没有写成："_gbk + completion->write_failure);
  EXPECT_EQ(ListIds(), ids);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(SavePathBox(), path);  // kept, to be mended
  EXPECT_TRUE(common::ContainsText(LogText(), " 文件写失败！（"_gbk));
  EXPECT_FALSE(common::ContainsText(LogText(), " 文件写成功！"_gbk));
}

// The image folder blocked by a file: the items fail with the reason instead
// of giving rows that name pictures that are not there.
TEST_F(RunTest, ImagesNotWrittenFailTheItem) {
  const std::filesystem::path package = temp_.Path() / "pkg.csv";
  std::filesystem::create_directories(temp_.Path());
  app::WriteFileBytes(temp_.Path() / "pkg", "not a folder");
  ui_thread_.Invoke(
      [&] { settings_controls_.save_path_box.SetText(common::TextFromPath(package)); });
  const std::vector<std::string> ids = CatalogIds(2);
  AddRows(ids);

  ASSERT_TRUE(controller_->StartRun());
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  EXPECT_TRUE(completion->package_written);
  EXPECT_EQ(completion->succeeded, 0);
  EXPECT_EQ(completion->failed, 2);
  ASSERT_EQ(completion->failed_items.size(), 2u);
  for (const FailedItem& item : completion->failed_items) {
    EXPECT_EQ(item.failure.kind, convert::ItemFailureKind::kImageNotWritten);
  }
  EXPECT_EQ(ReadPackage(package).size(), 3u);
  EXPECT_EQ(ListIds(), ids);
  EXPECT_EQ(Count(LogText(), "个宝贝图片保存失败："_gbk), 2u);
}

TEST_F(RunTest, BoxPathWithoutFileNameStartsNothing) {
  ui_thread_.Invoke([&] {
    settings_controls_.save_path_box.SetText(common::TextFromPath(temp_.Path()) + "/.csv");
  });
  AddRows(CatalogIds(1));

  EXPECT_FALSE(controller_->StartRun());
  EXPECT_EQ(ui_thread_.Call([this] { return prompts_.recorded.Messages(); }),
            (std::vector<app::ShownMessage>{{"请检查文件名是否正确！"_gbk, "提示"_gbk}}));
  EXPECT_EQ(ListIds().size(), 1u);
}

// A saved import folder that is not one would leave the pictures named as on
// this machine: the run does not start, and its box says why.
TEST_F(RunTest, ImportFolderThatIsNoFolderStartsNothing) {
  settings_.import_folder_problem = app::messages::ImportFolderInvalid("D:淘宝数据包"_gbk);
  AddRows(CatalogIds(1));

  EXPECT_FALSE(controller_->StartRun());
  EXPECT_EQ(ui_thread_.Call([this] { return prompts_.recorded.Messages(); }),
            (std::vector<app::ShownMessage>{{settings_.import_folder_problem, "提示"_gbk}}));
  EXPECT_EQ(ListIds().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Desktop()));
}

}  // namespace
}  // namespace run
