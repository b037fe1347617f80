// The three forms of an image address: what is fetched, and what names the image.
#include "convert/image_address.h"

#include <string>

#include <gtest/gtest.h>

#include "common/encoding.h"

using namespace common::literals;

namespace convert {
namespace {

// An http or https scheme in any case comes out in lower case, and "//" becomes https. Host and
// path keep their bytes. Any other scheme, a page path, "://" or nothing is fetched as written and
// has an empty host and path.
TEST(ImageAddress, FetchesEachFormAndKeepsTheHostAndPathOfItsHttpForm) {
  struct Case {
    const char* name;
    std::string address;
    std::string fetched;
    std::string host_and_path;
  };
  // The query and its "&amp;" stay in both results unchanged.
  const std::string path = "img.alicdn.com/bao/uploaded/i1/T1.jpg_.webp?a=1&amp;b=2";
  const Case cases[] = {
      {"http as written", "http://" + path, "http://" + path, path},
      {"an http scheme in capitals", "HTTP://" + path, "http://" + path, path},
      {"https", "https://" + path, "https://" + path, path},
      {"an https scheme in mixed case", "HtTpS://" + path, "https://" + path, path},
      {"protocol-relative: over https", "//" + path, "https://" + path, path},
      {"host and path keep their case and bytes", "HTTPS://Img.Taobao.COM/描述.jpg"_gbk,
       "https://Img.Taobao.COM/描述.jpg"_gbk, "Img.Taobao.COM/描述.jpg"_gbk},
      {"a scheme alone", "https://", "https://", ""},
      {"another scheme is handed on", "ftp://" + path, "ftp://" + path, ""},
      {"a path of the page is handed on", "/img/T1.jpg", "/img/T1.jpg", ""},
      {"a colon before the slashes is no scheme", "://" + path, "://" + path, ""},
      {"nothing", "", "", ""},
  };
  // SCOPED_TRACE labels each failure with the case's name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImageFetchAddress(c.address), c.fetched);
    EXPECT_EQ(ImageHostAndPath(c.address), c.host_and_path);
  }
}

// "只下载淘宝空间图片" keeps the marketplace's image space: of old any address
// with "taobao", today also its image hosts.
TEST(ImageAddress, TellsTheMarketplacesImageSpace) {
  struct Case {
    const char* address;
    bool market;
  };
  // The cases show alicdn, taobaocdn and tbcdn image hosts, in any case or with a port, and any
  // address containing "taobao". A look-alike host, a name before "@" and an ftp scheme are not
  // counted.
  const Case cases[] = {
      {"https://img.alicdn.com/imgextra/i4/133708381/"
       "O1CN01abcdEF1x2y3z4_!!133708381-0-item_pic.jpg_q50.jpg_.webp",
       true},
      {"//gd3.alicdn.com/imgextra/i3/2201/O1CN01x_!!2201.jpg", true},
      {"http://gw.alicdn.com/bao/uploaded/i1/T1.jpg", true},
      {"HTTPS://IMG.ALICDN.COM/tps/i1/T1.png", true},
      {"https://img01.taobaocdn.com/bao/uploaded/i1/T1.jpg", true},
      {"http://img.tbcdn.cn/tfscom/i1/T1.jpg", true},
      {"https://img.alicdn.com:443/imgextra/T1.jpg", true},
      {"http://example.com/img/test/photo.jpg?from=taobao", true},  // as of old
      {"https://example.com/i/T1.jpg", false},
      {"https://alicdn.com.example.com/T1.jpg", false},
      {"https://notalicdn.com/T1.jpg", false},
      {"https://evil.example@img.alicdn.com/T1.jpg", false},
      {"ftp://img.alicdn.com/T1.jpg", false},
      {"", false},
  };
  // The address itself is the trace, so a failure shows which one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(IsMarketImageAddress(c.address), c.market);
  }
}

}  // namespace
}  // namespace convert
