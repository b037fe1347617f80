/*
 * Checks that ReadEndpoints fills every endpoint from an IniFile. Keys the file lacks keep their
 * built-in hosts and pages, and keys it has take the file's text, even when that text is empty.
 */
#include "app/settings/endpoints.h"

#include <gtest/gtest.h>

#include "app/settings/ini_file.h"
#include "temp_folder.h"

namespace app {
namespace {

// The built-in endpoints are the marketplace's item, mall, gateway and login hosts and its help
// pages, with both proxy hosts and the credentials address empty.
const Endpoints kDefaults = {.item_host = "item.taobao.com",
                             .mall_host = "detail.tmall.com",
                             .gateway_host = "gw.api.taobao.com",
                             .proxy_a_host = "",
                             .proxy_b_host = "",
                             .login_host = "login.taobao.com",
                             .credentials_url = "",
                             .start_page = "http://www.taobao.com/",
                             .help_page = "http://help.taobao.com/",
                             .upload_help_page = "http://help.taobao.com/",
                             .failure_help_page = "http://help.taobao.com/"};

// The temporary folder is empty, so options.ini does not exist and every field comes out as its
// built-in value.
TEST(EndpointsTest, MissingFileGivesTheMarketplacesHosts) {
  TempFolder folder;
  EXPECT_EQ(ReadEndpoints(IniFile(folder.Path() / "options.ini")), kDefaults);
}

TEST(EndpointsTest, KeysThatAreThereWinEvenEmpty) {
  TempFolder folder;
  const IniFile file(folder.Path() / "options.ini");
  // The item_host under [DL_PIC] must be ignored. ITEM_HOST matches regardless of ASCII case, the
  // blanks around its equals sign are dropped, and the empty login_host replaces its default.
  WriteFileBytes(file.Path(),
                 "[DL_PIC]\r\nitem_host=elsewhere\r\n"
                 "[Endpoints]\r\nITEM_HOST = 127.0.0.1:8080\r\nproxy_a_host=127.0.0.1:9\r\n"
                 "login_host=\r\ncredentials_url=http://127.0.0.1:8080/keys?t=1\r\n"
                 "failure_help_page=http://127.0.0.1:8080/why\r\n");
  // Only the five keys written differ from the defaults; every key absent from [Endpoints] keeps
  // its built-in value.
  auto expected = kDefaults;
  expected.item_host = "127.0.0.1:8080";
  expected.proxy_a_host = "127.0.0.1:9";
  expected.login_host = "";
  expected.credentials_url = "http://127.0.0.1:8080/keys?t=1";
  expected.failure_help_page = "http://127.0.0.1:8080/why";
  EXPECT_EQ(ReadEndpoints(file), expected);
}

}  // namespace
}  // namespace app
