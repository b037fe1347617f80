#include "check/package_records.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace check {
namespace {

using Records = std::vector<std::vector<std::string>>;

Records ReadAll(std::string_view text) {
  PackageRecords records(text);
  Records all;
  for (std::vector<std::string> fields; records.Next(fields);) all.push_back(fields);
  return all;
}

TEST(PackageRecordsTest, ReadsFieldsWithThePackagesQuoting) {
  struct Case {
    const char* name;
    std::string text;
    Records records;
  };
  const Case cases[] = {
      {"bare and quoted", "a,\"b\",\r\nc\r\n", {{"a", "b", ""}, {"c"}}},
      {"comma and line break inside quotes",
       "\"x,y\",\"1\r\n2\"\r\nz\r\n",
       {{"x,y", "1\r\n2"}, {"z"}}},
      {"doubled quotes are one", "\"say \"\"hi\"\"\",\"\"\"\"\r\n", {{"say \"hi\"", "\""}}},
      {"empty quoted fields", "\"\",\"\",\r\n", {{"", "", ""}}},
      {"text after the closing quote stays", "\"ab\"c,d\r\n", {{"abc", "d"}}},
      {"line feed alone ends a record", "a,b\nc", {{"a", "b"}, {"c"}}},
      {"last record without its line end", "a\r\nb,c", {{"a"}, {"b", "c"}}},
      {"unclosed quote runs to the end", "\"a,b\r\nc,d\r\n", {{"a,b\r\nc,d\r\n"}}},
      {"blank line is a record of one empty field", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}},
      // 81 7C is one character whose second byte is "|": with the "*" and the
      // quote after it, a byte search would see a closing quote one byte early.
      {"second byte | before a quote", "\"\x81|*\",x\r\n", {{"\x81|*", "x"}}},
      // "|*" and a quote after it: were quotes read as the rows' placeholder
      // "|*|", "|*|*|" would close the field two bytes early.
      {"bar and star before the closing quote", "\"a|*\",b\r\n", {{"a|*", "b"}}},
      {"bar and star before a doubled quote", "\"d\"\"|*\"\"f\"\"\"\r\n", {{"d\"|*\"f\""}}},
      {"a placeholder typed into the file is text", "\"a|*|b\",|*|\r\n", {{"a|*|b", "|*|"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.text), c.records);
  }
}

}  // namespace
}  // namespace check
