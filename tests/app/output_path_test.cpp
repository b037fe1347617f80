/*
 * Drives ChooseOutputPath with scripted save-dialog answers and checks how the chosen file splits
 * into folder and package name, what the save-path box shows afterwards and which messages appear.
 * Each answer is queued on the window thread, then ChooseOutputPath runs from the test thread, and
 * the dialog request's filter and default extension are checked as well. Paths here are UTF-8 and
 * are converted to GBK, the encoding the dialog and the box use.
 */
#include "app/settings/output_path.h"

#include <ostream>

#include <gmock/gmock.h>

#include "common/encoding.h"
#include "settings_fixture.h"
#include "window_fixture.h"  // CaseName

using namespace common::literals;

namespace app {
namespace {

using common::Utf8ToGbk;
using testing::ElementsAre;
using testing::IsEmpty;

// One dialog answer with the expected box text, folder and package name; the folder keeps its
// trailing separator.
struct ChoiceCase {
  const char* name;
  const char* chosen;  // UTF-8 here, GBK from the dialog
  const char* box;     // the save-path box afterwards
  const char* folder;
  const char* package_name;
};

// Lets gtest name a failing case instead of dumping its raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

const ChoiceCase kChoiceCases[] = {
    {"AddsCsvToANameWithoutDot", "D:\\out\\pack", "D:\\out\\pack.csv", "D:\\out\\", "pack"},
    {"AddsCsvToANameWithoutDotSlashes", "/home/u/out/pack", "/home/u/out/pack.csv", "/home/u/out/",
     "pack"},
    {"KeepsTheChosenExtension", "/out/pack.txt", "/out/pack.txt", "/out/", "pack"},
    {"NameRunsToTheLastDot", "/out/a.b.csv", "/out/a.b.csv", "/out/", "a.b"},
    {"EitherSeparatorEndsTheFolder", "D:\\out/sub\\pack.csv", "D:\\out/sub\\pack.csv",
     "D:\\out/sub\\", "pack"},
    // 癨 is B0 5C in GBK: its second byte is "\".
    {"TrailByteBackslashIsNoSeparator", "/out/癨.csv", "/out/癨.csv", "/out/", "癨"},
    {"ChineseFolderAndName", "/home/u/桌面/数据包.csv", "/home/u/桌面/数据包.csv", "/home/u/桌面/",
     "数据包"},
};

class ChooseOutputPathTest : public SettingsTest, public testing::WithParamInterface<ChoiceCase> {
 protected:
  std::optional<OutputTarget> Choose(std::optional<std::string> answer) {
    // The prompts are used on the window thread, so the answer is queued there; nullopt stands for
    // a cancelled dialog.
    ui_thread_.Invoke([&] { prompts_.SetNextSaveFileAnswer(std::move(answer)); });
    return ChooseOutputPath(ui_thread_, controls_.save_path_box, prompts_);
  }
};

TEST_P(ChooseOutputPathTest, SplitsTheChosenFile) {
  const auto& c = GetParam();
  const auto target = Choose(Utf8ToGbk(c.chosen));
  ASSERT_TRUE(target.has_value());
  EXPECT_EQ(SavePathText(), Utf8ToGbk(c.box));
  EXPECT_EQ(target->folder, Utf8ToGbk(c.folder));
  EXPECT_EQ(target->package_name, Utf8ToGbk(c.package_name));
  EXPECT_THAT(Messages(), IsEmpty());
  ui_thread_.Invoke([this] {
    const auto& requests = prompts_.SaveFileRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].filter, "逗号分隔符文件(*.csv)|*.csv"_gbk);
    EXPECT_EQ(requests[0].default_extension, ".csv");
  });
}

// Each row becomes its own test, named by CaseName after the row's name field.
INSTANTIATE_TEST_SUITE_P(Cases, ChooseOutputPathTest, testing::ValuesIn(kChoiceCases), CaseName());

// A dot only in the folder name: nothing is added, and the name before the
// file's last dot is empty.
TEST_F(ChooseOutputPathTest, EmptyPackageNameIsRefusedAndClearsTheBox) {
  for (const char* chosen : {"D:\\my.dir\\pack", "/home/u/my.dir/pack", "/out/.csv"}) {
    SCOPED_TRACE(chosen);
    // Fresh prompts for each path, so that messages and requests from the previous path do not
    // pile up.
    ui_thread_.Invoke([this] { prompts_ = HeadlessPrompts(); });
    const auto target = Choose(chosen);
    // A refused name still returns a target; only the box is cleared and a message is shown.
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->package_name, "");
    EXPECT_EQ(SavePathText(), "");
    EXPECT_THAT(Messages(), ElementsAre(ShownMessage{"请检查文件名是否正确！"_gbk, "提示"_gbk}));
  }
}

TEST_F(ChooseOutputPathTest, CancelChangesNothing) {
  EXPECT_FALSE(Choose(std::nullopt).has_value());
  // After a cancel the box still shows the hint it started with.
  EXPECT_EQ(SavePathText(), SavePathHint());
  EXPECT_EQ(SavePathHint(), "点‘更改’可设置数据包保存位置，如不设置，默认保存在桌面！"_gbk);
  EXPECT_THAT(Messages(), IsEmpty());
}

}  // namespace
}  // namespace app
