/*
 * Checks that QtShell hands each open request to its opener function as the expected QUrl, and
 * reports failure through the prompts port. The opener records every URL and returns a chosen
 * success flag. When opening fails, exactly one message appears, naming the `_gbk` text of what
 * was asked for. An address of only spaces never reaches the opener and shows no message.
 */
#include "gui/qt_shell.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QUrl>

#include "app/ports/headless_prompts.h"
#include "common/encoding.h"

using namespace common::literals;

namespace gui {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(QtShellTest, OpensWhatIsAskedAndSaysWhenNothingCould) {
  // The non-ASCII component must reach the URL as UTF-8 and the failure message as `_gbk` text.
  const std::filesystem::path folder = std::filesystem::path("/srv") / u8"数据包" / "items";
  const struct {
    const char* name;
    std::function<void(QtShell&)> open;
    QUrl url;
    std::string shown_as;
  } kCases[] = {
      {"folder", [&](QtShell& shell) { shell.OpenFile(folder); },
       QUrl::fromLocalFile(QString::fromUtf8("/srv/数据包/items")), "/srv/数据包/items"_gbk},
      {"address", [](QtShell& shell) { shell.OpenAddress(" item.taobao.com/item.htm?id=1 "); },
       QUrl(QStringLiteral("http://item.taobao.com/item.htm?id=1")),
       "item.taobao.com/item.htm?id=1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case runs once with an opener that succeeds and once with one that fails; a message is
    // expected only after the failure.
    for (const bool opens : {true, false}) {
      app::HeadlessPrompts prompts;
      std::vector<QUrl> opened;
      // QtShell passes each URL to this function and takes its bool result as whether opening
      // worked.
      QtShell shell(prompts, [&](const QUrl& url) {
        opened.push_back(url);
        return opens;
      });
      c.open(shell);
      EXPECT_THAT(opened, ElementsAre(c.url));
      if (opens) {
        EXPECT_THAT(prompts.Messages(), IsEmpty());
      } else {
        EXPECT_THAT(prompts.Messages(),
                    ElementsAre(app::ShownMessage{"无法打开："_gbk + c.shown_as, "提示"_gbk}));
      }
    }
  }
}

TEST(QtShellTest, EmptyAddressOpensNothing) {
  app::HeadlessPrompts prompts;
  int calls = 0;
  QtShell shell(prompts, [&](const QUrl&) {
    ++calls;
    return false;
  });
  // Trimming leaves nothing, so the opener is never called and nothing is reported.
  shell.OpenAddress("  ");
  EXPECT_EQ(calls, 0);
  EXPECT_THAT(prompts.Messages(), IsEmpty());
}

}  // namespace
}  // namespace gui
