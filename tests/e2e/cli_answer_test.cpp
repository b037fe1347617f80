/*
 * Runs the CLI's answer command end to end. It loads an XML answer file and prints one line per
 * path argument: a number, a tab, and the element's text as escaped UTF-8. Input it cannot read or
 * load ends it with exit code 1, nothing on stdout, and a one-line error.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "cli_runner.h"

namespace e2e {
namespace {

class CliAnswerTest : public CliTest {
 protected:
  // Writes the bytes under home_ in binary mode, so they reach the file exactly as given, and
  // returns the path.
  std::string WriteAnswer(const std::string& bytes, const std::string& name = "answer.xml") const {
    const auto file = home_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
};

TEST_F(CliAnswerTest, PrintsCountTabAndEscapedUtf8TextPerPath) {
  // "耐克" travels as GBK bytes inside a gb2312 answer and comes out as UTF-8.
  const std::string answer =
      "<?xml version=\"1.0\" encoding=\"gb2312\" ?><item_get_response><item>"
      "<title>\xC4\xCD\xBF\xCB a\\b\tc\r\nd</title><skus><sku><p>1</p></sku><sku/></skus>"
      "</item></item_get_response><!--top011023105124.center.na61-->";
  const auto result = RunCli({"answer", WriteAnswer(answer), "item_get_response/item/title",
                              "item_get_response/item/skus", "@1/msg"},
                             home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The title's backslash, tab, CR and LF come out as two-character escapes; skus prints 2 with no
  // text, and "@1/msg" prints 0 with no text.
  EXPECT_EQ(result.out,
            "0\t耐克 a\\\\b\\tc\\r\\nd\n"
            "2\t\n"
            "0\t\n");
}

TEST_F(CliAnswerTest, RefusesWhatCannotBeReadOrLoaded) {
  // A missing file, broken XML, no path, a directory and the endless /dev/zero must all be
  // refused.
  for (const auto& [name, arguments] :
       {std::pair<const char*, std::vector<std::string>>{
            "missing file", {"answer", (home_ / "none.xml").string(), "a"}},
        {"not an answer", {"answer", WriteAnswer("<a><b></a>", "broken.xml"), "a"}},
        {"no path", {"answer", WriteAnswer("<a/>")}},
        {"a directory", {"answer", home_.string(), "a"}},
        {"endless bytes", {"answer", "/dev/zero", "a"}}}) {
    SCOPED_TRACE(name);
    const auto result = RunCli(arguments, home_);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    // stderr's only newline must be its last character, so the error is a single line.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
}

}  // namespace
}  // namespace e2e
