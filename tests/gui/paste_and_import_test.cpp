// "粘贴" (Ctrl+V in the item list) and "从网页或文本导入": the items a text or a
// saved page names go to the list as a collection adds them.
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include "common/encoding.h"
#include "gui/file_filter.h"
#include "gui/page_file.h"
#include "list_rows.h"
#include "main_window_fixture.h"

namespace gui {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A chat message as a seller copies it: two item links among words, and links
// that name no item.
constexpr char kMessage[] =
    "看看这两个：https://item.taobao.com/item.htm?spm=a1z10.1&id=600000000001 "
    "还有 detail.tmall.com/item.htm?id=600000000002&skuId=3 ，"
    "别的不要：https://shop.example/item.htm?id=600000000003 "
    "https://item.taobao.com/list.htm?id=600000000004";

const ListRow kFirst = {"", "", "https://item.taobao.com/item.htm?id=600000000001", "600000000001"};
const ListRow kSecond = {"", "", "https://detail.tmall.com/item.htm?id=600000000002",
                         "600000000002"};

// A page as Chromium saves it as a web archive: quoted-printable, one item
// address broken over two lines.
constexpr char kWebArchive[] =
    "From: <Saved by Blink>\r\n"
    "Snapshot-Content-Location: https://shop.example/\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/related;\r\n"
    "\ttype=\"text/html\";\r\n"
    "\tboundary=\"----MultipartBoundary--x----\"\r\n"
    "\r\n"
    "------MultipartBoundary--x----\r\n"
    "Content-Type: text/html\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "<html><body><a href=3D\"https://item.taobao.com/item.htm?id=3D600000000001&amp;s=\r\n"
    "pm=3Dx\">=E8=A3=99</a><a href=3D\"https://detail.tmall.com/item.h=\r\n"
    "tm?id=3D600000000002\">b</a></body></html>\r\n"
    "------MultipartBoundary--x------\r\n";

class PasteAndImportTest : public MainWindowTest {
 protected:
  PasteAndImportTest() {
    endpoints_.item_host = "item.taobao.com";
    endpoints_.mall_host = "detail.tmall.com";
    endpoints_.login_host = "login.taobao.com";
    Reopen();
  }

  QAction& MenuItem(const char* text) {
    for (QAction* action : Find<QMenu>("列表菜单").actions()) {
      if (action->text() == Text(text)) return *action;
    }
    ADD_FAILURE() << "no menu item " << text;
    throw std::runtime_error(text);
  }

  // The IDs and addresses of the list's rows: a text names no titles.
  std::vector<ListRow> Rows() { return ListRows(Find<QTreeWidget>("超级列表框1")); }

  // The message boxes' texts, in UTF-8.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& message : prompts_.Messages())
      texts.push_back(common::GbkToUtf8(message.text));
    return texts;
  }

  void Import(const std::filesystem::path& file) {
    prompts_.SetNextOpenFileAnswer(common::TextFromPath(file));
    MenuItem("从网页或文本导入").trigger();
  }
};

TEST_F(PasteAndImportTest, CtrlVInTheListAddsTheItemsTheClipboardNames) {
  QGuiApplication::clipboard()->setText(Text(kMessage));
  auto& list = Find<QTreeWidget>("超级列表框1");
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_V, Qt::ControlModifier);
  EXPECT_THAT(Rows(), ElementsAre(kFirst, kSecond));
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_TRUE(Find<QPlainTextEdit>("编辑框2").toPlainText().contains(Text("共搜索到：2 个商品")));
  EXPECT_EQ(MenuItem("粘贴").shortcut(), QKeySequence(QKeySequence::Paste));
}

TEST_F(PasteAndImportTest, PastingWordsAloneSaysSoAndAddsNothing) {
  QGuiApplication::clipboard()->setText(Text("明天发货，谢谢 https://shop.example/"));
  MenuItem("粘贴").trigger();
  EXPECT_THAT(Rows(), IsEmpty());
  EXPECT_THAT(Messages(), ElementsAre("剪贴板中没有找到宝贝链接"));
}

// As "导入列表" is: a run holds the list, and neither key nor menu adds to it.
TEST_F(PasteAndImportTest, NothingIsAddedWhileARunHoldsTheList) {
  QGuiApplication::clipboard()->setText(Text(kMessage));
  const auto page = home_.Path() / "page.html";
  app::WriteFileBytes(page, kMessage);
  prompts_.SetNextOpenFileAnswer(common::TextFromPath(page));
  Find<QWidget>("添加到列表1").setEnabled(false);
  MenuItem("粘贴").trigger();
  MenuItem("从网页或文本导入").trigger();
  EXPECT_THAT(Rows(), IsEmpty());
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_THAT(prompts_.OpenFileRequests(), IsEmpty());
}

TEST_F(PasteAndImportTest, ImportsTheItemsASavedPageOrTextNames) {
  const struct {
    const char* name;
    std::string bytes;
  } kFiles[] = {
      {"page.html", "<p>" + std::string(kMessage) + "</p>"},
      {"page.mhtml", kWebArchive},
      {"notes.txt", kMessage},
  };
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.name);
    Find<QTreeWidget>("超级列表框1").clear();
    const auto path = home_.Path() / file.name;
    app::WriteFileBytes(path, file.bytes);
    Import(path);
    EXPECT_THAT(Messages(), IsEmpty());
    const std::vector<ListRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [row, expected] : {std::pair{rows[0], kFirst}, std::pair{rows[1], kSecond}}) {
      EXPECT_EQ(row[2], expected[2]);
      EXPECT_EQ(row[3], expected[3]);
    }
  }
  EXPECT_EQ(QtFileFilter(prompts_.OpenFileRequests().front().filter),
            Text("网页 (*.htm *.html *.mhtml *.mht);;文本 (*.txt *.json);;所有文件 (*)"));
}

// What is not a readable page of a sane size is turned away with a word, at
// once: a pipe with no writer would hold the window for ever.
TEST_F(PasteAndImportTest, ImportTurnsAwayWhatIsNoPageFile) {
  const auto folder = home_.Path() / "folder";
  std::filesystem::create_directory(folder);
  const auto pipe = home_.Path() / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const auto large = home_.Path() / "large.html";
  app::WriteFileBytes(large, "");
  std::filesystem::resize_file(large, kMaxPageFileBytes + 1);  // sparse: no disk taken
  const auto words = home_.Path() / "words.txt";
  app::WriteFileBytes(words, "没有链接的文字");
  const struct {
    std::filesystem::path file;
    const char* message;
  } kFiles[] = {
      {home_.Path() / "missing.html", "无法打开文件："},
      {folder, "不是普通文件，未导入："},
      {pipe, "不是普通文件，未导入："},
      {large, "文件超过 64 MB，未导入："},
      {words, "文件中没有找到宝贝链接："},
  };
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.file.string());
    const std::size_t shown = prompts_.Messages().size();
    Import(file.file);
    ASSERT_EQ(prompts_.Messages().size(), shown + 1);
    EXPECT_EQ(Messages().back(), file.message + common::GbkToUtf8(common::TextFromPath(file.file)));
  }
  EXPECT_THAT(Rows(), IsEmpty());
}

}  // namespace
}  // namespace gui
