/*
 * Checks that an adapter of the settings controls behaves as the port contract requires. Each
 * parameterized case gets fresh controls from the adapter's factory in SetUp, and owner_ keeps
 * whatever backs them alive for the whole test. The cases then work the check boxes, the two radio
 * groups, the failure-handling combo and the three edit fields through the ports alone. The
 * constant tables below list the four boxes and the two radio groups, so the cases can loop over
 * them. Every case assumes the start state the factory promises and that each setter reads back at
 * once through its getter.
 */
#include "settings_port_conformance.h"

#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/ports/option_controls.h"
#include "app/ports/text_control.h"
#include "app/settings/output_path.h"
#include "common/encoding.h"

using namespace common::literals;

namespace app {
namespace {

// The four boxes the cases walk. Their order matters, because
// EachBoxKeepsItsOwnCheckAndEnabledState chooses each box's final state from its index.
constexpr OptionCheckBox kBoxes[] = {
    OptionCheckBox::kCollectCustomSaleProps, OptionCheckBox::kRemoveSaleProps,
    OptionCheckBox::kDownloadDescImages, OptionCheckBox::kTaobaoImagesOnly};
// One exclusive group: checking any of these must clear the other two and leave the link group
// alone.
constexpr OptionRadioButton kFormatGroup[] = {
    OptionRadioButton::kFormat4, OptionRadioButton::kFormat5, OptionRadioButton::kFormat5Unicode};
// The other exclusive group. RadioGroupsAreExclusiveAndApart relies on its last entry, kKeepLinks,
// being the one left checked after its walk.
constexpr OptionRadioButton kLinkGroup[] = {OptionRadioButton::kReplaceLinks,
                                            OptionRadioButton::kRemoveLinks,
                                            OptionRadioButton::kKeepLinks};

}  // namespace

// Passed as the name generator to INSTANTIATE_TEST_SUITE_P, so each generated test name ends with
// the adapter's name.
std::string SettingsPortAdapterName(const testing::TestParamInfo<SettingsPortAdapter>& info) {
  return info.param.name;
}

void SettingsPortConformanceTest::SetUp() {
  SettingsUnderTest controls = GetParam().make_controls();
  // The owner is taken out of the factory's result and kept for the test's length, so the ports
  // copied into controls_ never outlive what they point into. controls_ is optional so the fixture
  // can exist before SetUp fills it.
  owner_ = std::move(controls.owner);
  controls_.emplace(controls.controls);
}

// A fresh adapter must show every listed box unchecked and enabled, no radio checked in either
// group, and no combo item (-1, with empty text). The link and import texts must be empty, and the
// save path box must show the text SavePathHint gives.
TEST_P(SettingsPortConformanceTest, StartsInTheWindowsStartState) {
  auto& options = controls_->options;
  for (const auto box : kBoxes) {
    SCOPED_TRACE(static_cast<int>(box));
    EXPECT_FALSE(options.IsBoxChecked(box));
    EXPECT_TRUE(options.IsBoxEnabled(box));
  }
  for (const auto group : {std::span<const OptionRadioButton>(kFormatGroup),
                           std::span<const OptionRadioButton>(kLinkGroup)}) {
    for (const auto radio : group) EXPECT_FALSE(options.IsRadioChecked(radio));
  }
  EXPECT_EQ(options.SelectedFailureItem(), -1);
  EXPECT_EQ(options.FailureItemText(), "");
  EXPECT_EQ(controls_->replacement_link_box.Text(), "");
  EXPECT_EQ(options.ImportFolderText(), "");
  EXPECT_EQ(controls_->save_path_box.Text(), SavePathHint());
}

TEST_P(SettingsPortConformanceTest, EachBoxKeepsItsOwnCheckAndEnabledState) {
  auto& options = controls_->options;
  // Box i ends checked when i is odd and enabled when i < 2: every pairing once.
  for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
    // Every box is first set checked and disabled, so each setter in the next loop must really
    // change state rather than leave a default. With four boxes, the final states are: 0 unchecked
    // and enabled, 1 checked and enabled, 2 unchecked and disabled, 3 checked and disabled.
    options.SetBoxChecked(kBoxes[i], true);
    options.SetBoxEnabled(kBoxes[i], false);
  }
  for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
    options.SetBoxChecked(kBoxes[i], i % 2 == 1);
    options.SetBoxEnabled(kBoxes[i], i < 2);
  }
  for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(options.IsBoxChecked(kBoxes[i]), i % 2 == 1);
    EXPECT_EQ(options.IsBoxEnabled(kBoxes[i]), i < 2);
  }
  // A disabled box can still be checked by the program.
  options.SetBoxChecked(OptionCheckBox::kTaobaoImagesOnly, true);
  EXPECT_TRUE(options.IsBoxChecked(OptionCheckBox::kTaobaoImagesOnly));
}

// kFormat4 is checked first. Each step of the link walk must leave exactly one link radio on and
// must not clear kFormat4. The closing check proves that walking the format group left kKeepLinks,
// the last link radio checked, still on.
TEST_P(SettingsPortConformanceTest, RadioGroupsAreExclusiveAndApart) {
  auto& options = controls_->options;
  options.CheckRadio(OptionRadioButton::kFormat4);
  for (const auto own : kLinkGroup) {
    options.CheckRadio(own);
    for (const auto other : kLinkGroup) EXPECT_EQ(options.IsRadioChecked(other), other == own);
    EXPECT_TRUE(options.IsRadioChecked(OptionRadioButton::kFormat4));
  }
  for (const auto own : kFormatGroup) {
    options.CheckRadio(own);
    for (const auto other : kFormatGroup) EXPECT_EQ(options.IsRadioChecked(other), other == own);
  }
  EXPECT_TRUE(options.IsRadioChecked(kLinkGroup[std::size(kLinkGroup) - 1]));
}

// The adapter must offer exactly these three items in this order, as GBK bytes. Selecting 2, 0 and
// then 1 must read back each index with its text.
TEST_P(SettingsPortConformanceTest, ComboSelectsOnlyItsThreeItems) {
  auto& options = controls_->options;
  const std::vector<std::string> items = {"保持不变"_gbk, "删除图片"_gbk,
                                          "重新下载 仍失败删除"_gbk};
  EXPECT_EQ(FailureHandlingItems(), items);
  for (int index : {2, 0, 1}) {
    options.SelectFailureItem(index);
    EXPECT_EQ(options.SelectedFailureItem(), index);
    EXPECT_EQ(options.FailureItemText(), items[static_cast<std::size_t>(index)]);
  }
  // Out-of-range indices -1 and 3 must be ignored, so index 1, the last valid choice, stays
  // selected with its text.
  for (int outside : {-1, 3}) {
    options.SelectFailureItem(outside);
    EXPECT_EQ(options.SelectedFailureItem(), 1);
    EXPECT_EQ(options.FailureItemText(), items[1]);
  }
}

TEST_P(SettingsPortConformanceTest, EditBoxesHoldTextsUnchanged) {
  // "誠" (D5 5C) ends in the byte of "\".
  for (const auto& text :
       {"http://a/?q=宝贝&x=1"_gbk, std::string("  padded  "), "/home/u/桌面/数据包.csv"_gbk,
        "D:\\淘宝数据包\\誠"_gbk, std::string()}) {
    // Each text goes into all three boxes with a different prefix, so a box that echoes another's
    // text fails. The GBK pair for 誠 must come back byte for byte, and the empty string checks
    // that a box can be cleared.
    SCOPED_TRACE(text);
    controls_->replacement_link_box.SetText(text);
    controls_->save_path_box.SetText("other " + text);
    controls_->options.SetImportFolderText("import " + text);
    EXPECT_EQ(controls_->replacement_link_box.Text(), text);
    EXPECT_EQ(controls_->save_path_box.Text(), "other " + text);
    EXPECT_EQ(controls_->options.ImportFolderText(), "import " + text);
  }
}

}  // namespace app
