/*
 * Checks that QtFileFilter turns GBK dialog filters of the "description|patterns" form into Qt's
 * "description (patterns)" form. A parenthesised pattern list is dropped from the description and
 * semicolons become spaces. A filter with no description uses its patterns as one, and several
 * filters are joined with ";;".
 */
#include "gui/file_filter.h"

#include <string>

#include <gtest/gtest.h>

#include "common/encoding.h"

namespace gui {
namespace {

TEST(FileFilterTest, DialogFiltersBecomeQtFilters) {
  const struct {
    const char* name;
    const char* filter;  // UTF-8 here, GBK to the function
    const char* expected;
  } kCases[] = {
      {"list file", "宝贝列表文件(*.txt)|*.txt", "宝贝列表文件 (*.txt)"},
      {"package file", "逗号分隔符文件(*.csv)|*.csv", "逗号分隔符文件 (*.csv)"},
      {"description without patterns", "数据包|*.csv", "数据包 (*.csv)"},
      {"several patterns", "图片(*.jpg;*.png)|*.jpg;*.png", "图片 (*.jpg *.png)"},
      {"pattern alone", "*.txt", "*.txt (*.txt)"},
      {"several filters", "网页(*.htm;*.html)|*.htm;*.html|所有文件(*)|*",
       "网页 (*.htm *.html);;所有文件 (*)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QtFileFilter(common::Utf8ToGbk(c.filter)), QString::fromUtf8(c.expected));
  }
}

}  // namespace
}  // namespace gui
