#include "app/address_box.h"

#include <ostream>

#include "common/encoding.h"
#include "window_fixture.h"

using namespace common::literals;

namespace app {
namespace {

using common::Utf8ToGbk;

enum class Event { kMousePress, kFocusLost };

struct PromptCase {
  const char* name;
  CollectionMode mode;
  Event event;
  const char* before;  // UTF-8
  const char* after;
};

void PrintTo(const PromptCase& c, std::ostream* out) { *out << c.name; }

const PromptCase kPromptCases[] = {
    {"PressClearsAnotherModesPrompt", CollectionMode::kSingle, Event::kMousePress, "请输入店铺地址",
     ""},
    {"PressClearsTheListPrompt", CollectionMode::kList, Event::kMousePress, "请输入列表地址", ""},
    {"PressClearsThePromptWithoutMode", CollectionMode::kNone, Event::kMousePress, "请输入宝贝地址",
     ""},
    {"PressKeepsPromptWithTrailingSpace", CollectionMode::kSingle, Event::kMousePress,
     "请输入宝贝地址 ", "请输入宝贝地址 "},
    {"PressKeepsAnAddress", CollectionMode::kShop, Event::kMousePress, "http://shop1.taobao.com/",
     "http://shop1.taobao.com/"},
    {"FocusLostRestoresTheListPrompt", CollectionMode::kList, Event::kFocusLost, "",
     "请输入列表地址"},
    {"FocusLostRestoresTheSinglePrompt", CollectionMode::kSingle, Event::kFocusLost, "",
     "请输入宝贝地址"},
    {"FocusLostRestoresTheShopPrompt", CollectionMode::kShop, Event::kFocusLost, "",
     "请输入店铺地址"},
    {"FocusLostWithoutModeStaysEmpty", CollectionMode::kNone, Event::kFocusLost, "", ""},
    {"FocusLostKeepsSpaces", CollectionMode::kSingle, Event::kFocusLost, "  ", "  "},
    {"FocusLostKeepsAnIdeographicSpace", CollectionMode::kList, Event::kFocusLost, "\xE3\x80\x80",
     "\xE3\x80\x80"},
    {"FocusLostKeepsAnAddress", CollectionMode::kList, Event::kFocusLost, "http://a/", "http://a/"},
};

class AddressPromptTest : public WindowTest, public testing::WithParamInterface<PromptCase> {};

TEST_P(AddressPromptTest, FollowsTheCollectionMode) {
  const auto& c = GetParam();
  address_box_.ChangeMode(c.mode);
  address_box_.SetText(Utf8ToGbk(c.before));
  if (c.event == Event::kMousePress) {
    address_box_.OnMousePress();
  } else {
    address_box_.OnFocusLost();
  }
  EXPECT_EQ(address_box_.Text(), Utf8ToGbk(c.after));
}

INSTANTIATE_TEST_SUITE_P(Cases, AddressPromptTest, testing::ValuesIn(kPromptCases), CaseName());

TEST_F(WindowTest, AddressBoxStartsWithTheSinglePromptAndNoMode) {
  EXPECT_EQ(address_box_.Mode(), CollectionMode::kNone);
  EXPECT_EQ(address_box_.Text(), "请输入宝贝地址"_gbk);
  address_box_.OnMousePress();
  address_box_.OnFocusLost();
  EXPECT_EQ(address_box_.Text(), "");
}

TEST_F(WindowTest, OnlyAModeChangeWritesThePrompt) {
  address_box_.SetText("typed");
  address_box_.ChangeMode(CollectionMode::kShop);
  EXPECT_EQ(address_box_.Mode(), CollectionMode::kShop);
  EXPECT_EQ(address_box_.Text(), "请输入店铺地址"_gbk);

  address_box_.SetText("typed");
  address_box_.ChangeMode(CollectionMode::kShop);
  EXPECT_EQ(address_box_.Text(), "typed");

  address_box_.ChangeMode(CollectionMode::kList);
  EXPECT_EQ(address_box_.Text(), "请输入列表地址"_gbk);
}

TEST(CollectionModeTest, NamesTheModes) {
  EXPECT_EQ(CollectionModeText(CollectionMode::kNone), "");
  EXPECT_EQ(CollectionModeText(CollectionMode::kSingle), "单品"_gbk);
  EXPECT_EQ(CollectionModeText(CollectionMode::kShop), "店铺"_gbk);
  EXPECT_EQ(CollectionModeText(CollectionMode::kList), "列表"_gbk);
}

}  // namespace
}  // namespace app
