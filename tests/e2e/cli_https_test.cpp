// itempack-cli against the strict sample market: every host speaks https with
// a certificate of the market's own authority (trusted through [ENDPOINTS]
// ca_file), pages redirect from http and come chunked or with CR LF line ends,
// result pages may ask for verification, and item answers write their image
// addresses as https, "//" and http by turns.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "app/list/item_list_row.h"
#include "app/list/list_file.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/sample_market.h"
#include "market/shop.h"
#include "market/shop_pages.h"
#include "market/strict_options.h"
#include "strict_market_fixture.h"

using namespace common::literals;

namespace e2e {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using testing::UnorderedElementsAreArray;

// Tests not about verification never ask fast enough to meet it.
market::StrictOptions Patient() {
  market::StrictOptions options;
  options.verify_after = 1000;
  return options;
}

std::string HostOf(const market::Server& server) {
  return "127.0.0.1:" + std::to_string(server.Port());
}

// The "shop <layout>" sample shop's server; nullptr, failing the test, when there is none.
market::Server* ShopServer(net::StrictMarket& market, market::ShopLayout layout) {
  const auto* shop = market.Market().FindShop("shop " + std::string(market::LayoutName(layout)));
  EXPECT_NE(shop, nullptr) << market::LayoutName(layout);
  return shop != nullptr ? shop->server.get() : nullptr;
}

// Its "127.0.0.1:PORT"; port 1, where nothing listens, when there is none.
std::string ShopHost(net::StrictMarket& market, market::ShopLayout layout) {
  const market::Server* server = ShopServer(market, layout);
  return server != nullptr ? HostOf(*server) : "127.0.0.1:1";
}

// The shop a "shop <layout>" sample shop serves (sample_shops.h).
market::Shop SampleShop(market::ShopLayout layout) {
  market::Shop shop;
  shop.layout = layout;
  shop.first_item_id = 520000000001 + static_cast<std::int64_t>(layout) * 1000000;
  return shop;
}

// The shop's items as collect writes them, their pages at `item_origin`.
std::vector<app::ItemListRow> RowsOf(const market::Shop& shop, const std::string& item_origin,
                                     int left_out_page = 0) {
  std::vector<app::ItemListRow> rows;
  for (int page = 1; page <= market::PageCount(shop); ++page) {
    if (page == left_out_page) continue;
    for (const auto& item : market::ItemsOnPage(shop, page)) {
      rows.push_back({item.name, item.price, item_origin + "/item.htm?id=" + item.id, item.id});
    }
  }
  return rows;
}

std::vector<app::ItemListRow> ReadRows(const std::filesystem::path& list) {
  std::vector<app::ItemListRow> rows;
  std::ifstream in(list, std::ios::binary);  // none when collect left no file
  app::ReadListRows(in, [&rows](app::ItemListRow&& row) { rows.push_back(std::move(row)); });
  return rows;
}

std::string LastLine(const std::string& text) {
  if (text.size() < 2) return text;
  return text.substr(text.rfind('\n', text.size() - 2) + 1);
}

class CliHttpsTest : public CliTest {
 protected:
  // options.ini with these [ENDPOINTS] lines.
  void WriteEndpoints(const std::vector<std::string>& lines) const {
    std::string text = "[ENDPOINTS]\r\n";
    for (const auto& line : lines) text += line + "\r\n";
    std::filesystem::create_directories(home_ / "options");
    app::WriteFileBytes(home_ / "options" / "options.ini", text);
  }

  // Collect trusts `ca_file`; the market's main host serves the item pages.
  // Gives that host.
  std::string WriteCollectEndpoints(net::StrictMarket& market, const std::string& ca_file) const {
    const std::string item_host = HostOf(market.Market().Main());
    WriteEndpoints({"item_host=" + item_host, "ca_file=" + ca_file});
    return item_host;
  }

  // The item service's calls go to the strict market's main host over https.
  void WriteHttpsItemService(net::StrictMarket& market, const std::string& ca_file) const {
    const std::string origin = market.Market().Main().SecureBaseUrl();
    WriteEndpoints({"gateway_host=" + origin, "proxy_a_host=" + origin, "proxy_b_host=" + origin,
                    "ca_file=" + ca_file});
    app::WriteFileBytes(home_ / "options" / "credentials.txt",
                        std::string(market::kGatewayKey) + " " + market::kGatewaySecret + "\n" +
                            market::kProxyAKey + " " + market::kProxyASecret + "\n");
  }

  CliResult Collect(const std::string& mode, const std::vector<std::string>& addresses,
                    const std::vector<std::string>& options = {}) const {
    std::vector<std::string> arguments = {"collect", "--mode", mode, "--list", list_.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), addresses.begin(), addresses.end());
    return RunCli(arguments, home_);
  }

  // A list of the first `count` catalog items.
  std::string WriteCatalogList(std::size_t count) const {
    std::vector<app::ItemListRow> rows;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string& id = market::ItemCatalog()[i].num_iid;
      rows.push_back({"t", "1.00", "http://item.taobao.com/item.htm?id=" + id, id});
    }
    const std::string text = app::FormatListFile(rows);
    app::WriteFileBytes(list_, text);
    return text;
  }

  CliResult Generate() const {
    return RunCli({"generate", "--list", list_.string(), "--out", Package().string(),
                   "--desc-images", "all", "--links", "remove"},
                  home_);
  }

  std::filesystem::path Package() const { return home_ / "out" / "items.csv"; }
  std::filesystem::path ImageFolder() const { return home_ / "out" / "items"; }

  const std::filesystem::path list_ = home_ / "list.txt";
};

// Typed as a browser shows it, or nearly: the list holds every item of each
// shop once, on the item host in the scheme the shop was typed with.
TEST_F(CliHttpsTest, ShopTypedAsABrowserShowsItIsCollectedInEveryLayout) {
  net::StrictMarket market(Patient());
  ASSERT_TRUE(market.Started());
  const std::string item_host = WriteCollectEndpoints(market, market.AuthorityFile());
  struct Case {
    const char* name;
    const char* before_host;
    const char* after_host;
    const char* item_scheme;
  };
  const Case cases[] = {
      {"as a browser shows it", "https://", "", "https"},
      {"scheme in capitals", "HTTPS://", "", "https"},
      {"blanks around and a final slash", " \tHttps://", "/  ", "https"},
      {"typed as http, sent on to https", "http://", "", "http"},
  };
  for (const Case& c : cases) {
    for (const market::ShopLayout layout : market::kShopLayouts) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::string(market::LayoutName(layout)));
      std::filesystem::remove(list_);
      const auto result =
          Collect("shop", {c.before_host + ShopHost(market, layout) + c.after_host});
      EXPECT_EQ(result.exit_code, 0) << result.err;
      EXPECT_THAT(ReadRows(list_), UnorderedElementsAreArray(RowsOf(
                                       SampleShop(layout), c.item_scheme + ("://" + item_host))));
    }
  }
}

// The fragment a browser shows stays out of the list key, so every page is
// its own page: each item once, none of page 1 again.
TEST_F(CliHttpsTest, ListAddressWithAFragmentIsCollectedPageByPage) {
  net::StrictMarket market(Patient());
  ASSERT_TRUE(market.Started());
  const std::string item_host = WriteCollectEndpoints(market, market.AuthorityFile());
  const market::ShopLayout layout = market::ShopLayout::kWangpu;
  const std::string shop = "https://" + ShopHost(market, layout);
  const std::string key = market::kShopCategoryKey;
  const std::string lists[] = {
      shop + "/search.htm?search=y&scid=" + key + "&viewType=grid#bd",
      shop + "/category-" + key + ".htm#bd",
      shop + "/category-" + key + ".htm?search=y&scid=" + key + "#bd",
  };
  const auto expected = RowsOf(SampleShop(layout), "https://" + item_host);
  ASSERT_GT(market::PageCount(SampleShop(layout)), 2);
  for (const std::string& list : lists) {
    SCOPED_TRACE(list);
    std::filesystem::remove(list_);
    const auto result = Collect("list", {list});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_THAT(ReadRows(list_), UnorderedElementsAreArray(expected));
  }
}

// Every file a package names: main and sales-attribute images by digest, and
// description images by file URL or, in the mobile description, by path.
std::vector<std::filesystem::path> ReferencedImages(const std::string& package,
                                                    const std::filesystem::path& image_folder) {
  std::vector<std::filesystem::path> files;
  const auto add = [&](const std::regex& pattern, const auto& file_of) {
    std::size_t found = 0;
    for (std::sregex_iterator at(package.begin(), package.end(), pattern), end; at != end; ++at) {
      files.push_back(file_of((*at)[1].str()));
      ++found;
    }
    EXPECT_GT(found, 0u) << "no reference in the package is like this";
  };
  add(std::regex("([0-9a-f]{32}):[0-9]:"),
      [&](const std::string& digest) { return image_folder / (digest + ".tbi"); });
  const auto path = [](const std::string& gbk) { return common::PathFromText(gbk); };
  add(std::regex("\"\"file://([^\"]+)\"\""), path);
  add(std::regex("<img>([^<]+)</img>"), path);
  return files;
}

// The package's lines (the header's and a row each, in the order the items
// were done), with the digests of main and sales-attribute image names made
// alike: they are taken from the time.
std::multiset<std::string> LinesWithoutDigests(const std::string& package) {
  const std::string text = std::regex_replace(package, std::regex("[0-9a-f]{32}"), "DIGEST");
  std::multiset<std::string> lines;
  for (std::size_t start = 0, end; start < text.size(); start = end + 2) {
    end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.insert(text.substr(start, end - start));
  }
  return lines;
}

// Each image file as its path in the folder, digests made alike, and a hash
// of its bytes.
std::multiset<std::string> ImageFiles(const std::filesystem::path& folder) {
  std::multiset<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = std::filesystem::relative(entry.path(), folder).string();
    const std::string bytes = app::ReadFileBytes(entry.path());
    files.insert(std::regex_replace(name, std::regex("[0-9a-f]{32}"), "DIGEST") + " " +
                 std::to_string(bytes.size()) + " bytes #" +
                 std::to_string(std::hash<std::string>{}(bytes)));
  }
  return files;
}

// Over https, with the answers' image addresses in three forms, the package is
// the plain market's: the same rows, the same image files. The runs share the
// port, as description images are named after their host and path.
TEST_F(CliHttpsTest, GenerateOverHttpsMakesThePackageOfThePlainMarket) {
  net::StrictMarket market;
  ASSERT_TRUE(market.Started());
  market::Server& main = market.Market().Main();
  const std::uint16_t port = main.Port();
  const std::size_t items = market::ItemCatalog().size();
  WriteHttpsItemService(market, market.AuthorityFile());
  WriteCatalogList(items);

  const auto https_run = Generate();
  const std::string all_done = "下载总数： " + std::to_string(items) + "  成功下载： " +
                               std::to_string(items) + "  下载失败： 0";
  EXPECT_EQ(https_run.exit_code, 0) << https_run.err;
  EXPECT_THAT(https_run.err, HasSubstr(all_done));
  EXPECT_EQ(app::ReadFileBytes(list_), "");
  int gateway_calls = 0;
  for (const auto& request : main.Recorded()) {
    if (!request.target.starts_with(market::kGatewayPath)) continue;
    ++gateway_calls;
    EXPECT_TRUE(request.over_tls) << request.target;
  }
  EXPECT_GT(gateway_calls, 0);
  const std::string https_package = app::ReadFileBytes(Package());
  for (const auto& file : ReferencedImages(https_package, ImageFolder())) {
    EXPECT_THAT(file.string(), StartsWith(ImageFolder().string() + "/"));
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
  }
  EXPECT_THAT(https_package, Not(HasSubstr("//127.0.0.1:" + std::to_string(port) + "/img/")));
  const auto https_images = ImageFiles(ImageFolder());

  main.Stop();
  market::SampleMarket plain;
  ASSERT_TRUE(plain.Start(port)) << plain.Failure();
  WriteMarketEndpoints(home_, port);
  std::filesystem::remove_all(home_ / "out");
  WriteCatalogList(items);
  const auto plain_run = Generate();
  EXPECT_EQ(plain_run.exit_code, 0) << plain_run.err;
  EXPECT_THAT(plain_run.err, HasSubstr(all_done));
  EXPECT_EQ(LinesWithoutDigests(https_package), LinesWithoutDigests(app::ReadFileBytes(Package())));
  EXPECT_EQ(https_images, ImageFiles(ImageFolder()));
}

// An authority that signed nothing here vouches for no host: nothing is read,
// and each command ends as it does when the marketplace cannot be reached.
TEST_F(CliHttpsTest, CollectTrustingAnotherAuthorityGetsNoRows) {
  net::StrictMarket market(Patient());
  ASSERT_TRUE(market.Started());
  WriteCollectEndpoints(market, market.WrongAuthorityFile());
  const std::string shop = ShopHost(market, market::ShopLayout::kNewTmall);
  struct Case {
    const char* mode;
    std::string address;
  };
  const Case cases[] = {
      {"shop", "https://" + shop},
      {"shop", "http://" + shop},
      {"list", "https://" + shop + "/category-" + market::kShopCategoryKey + ".htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    std::filesystem::remove(list_);
    const auto result = Collect(c.mode, {c.address});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, HasSubstr("  网络连接失败：" + shop + "（安全连接失败）\n"));
    EXPECT_EQ(
        LastLine(result.err),
        "itempack-cli: collect: pages that failed on the network: 1 page from " + c.address + "\n");
    EXPECT_TRUE(ReadRows(list_).empty());
  }
}

// The item service is not asked in the clear instead.
TEST_F(CliHttpsTest, GenerateTrustingAnotherAuthorityFailsEveryItemAndKeepsTheList) {
  net::StrictMarket market;
  ASSERT_TRUE(market.Started());
  WriteHttpsItemService(market, market.WrongAuthorityFile());
  const std::string list_before = WriteCatalogList(3);
  const auto result = Generate();
  EXPECT_EQ(result.exit_code, 3) << result.err;
  EXPECT_THAT(result.err, HasSubstr("下载总数： 3  成功下载： 0  下载失败： 3"));
  EXPECT_EQ(app::ReadFileBytes(list_), list_before);
  EXPECT_TRUE(market.Market().Main().Recorded().empty());
}

TEST_F(CliHttpsTest, FetchTrustingAnotherAuthorityNamesTheTlsReason) {
  net::StrictMarket market(Patient());
  ASSERT_TRUE(market.Started());
  const char* const kShop = "shop 普通";
  const std::string page = "/search.htm?search=y";
  struct Case {
    const char* name;
    std::string settings_ca_file;
    std::vector<std::string> arguments;  // the address last
    bool verified;
  };
  const Case cases[] = {
      {"the settings file's authority",
       market.WrongAuthorityFile(),
       {"fetch", market.ShopHttpsUrl(kShop, page)},
       false},
      {"http sent on to https",
       market.WrongAuthorityFile(),
       {"fetch", market.ShopPlainUrl(kShop, page)},
       false},
      {"--ca-file over the settings file",
       market.AuthorityFile(),
       {"fetch", "--ca-file", market.WrongAuthorityFile(), market.ShopHttpsUrl(kShop, page)},
       false},
      {"--ca-file naming the market's authority",
       market.WrongAuthorityFile(),
       {"fetch", "--ca-file", market.AuthorityFile(), market.ShopHttpsUrl(kShop, page)},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteEndpoints({"ca_file=" + c.settings_ca_file});
    const auto result = RunCli(c.arguments, home_);
    if (c.verified) {
      EXPECT_EQ(result.exit_code, 0) << result.err;
      EXPECT_THAT(result.out, HasSubstr("共搜索到"_gbk));
      continue;
    }
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err,
                StartsWith("itempack-cli: fetch: " + c.arguments.back() + ": TLS failure: "));
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
}

// A result page that answers a verification page is asked for again after
// each of three waits; one that never passes is left out and counted.
TEST_F(CliHttpsTest, VerificationPagesAreAskedForAgainThenCounted) {
  const auto forced = [](market::Challenge kind, int times) {
    market::StrictOptions options = Patient();
    options.forced = {{.page = 2, .times = times, .kind = kind}};
    return options;
  };
  market::StrictOptions rate = Patient();
  rate.verify_after = 2;
  rate.verify_window = std::chrono::hours(1);  // the count never depends on speed
  rate.verify_answers = 2;
  struct Case {
    const char* name;
    market::StrictOptions options;
    bool page_two_read;
    std::optional<int> page_two_asked;  // unknown when the rate decides which page
  };
  const Case cases[] = {
      {"slider three times", forced(market::Challenge::kSlider, 3), true, 4},
      {"access denied three times", forced(market::Challenge::kAccessDenied, 3), true, 4},
      {"asked too fast", rate, true, std::nullopt},
      {"slider four times", forced(market::Challenge::kSlider, 4), false, 4},
      {"access denied four times", forced(market::Challenge::kAccessDenied, 4), false, 4},
  };
  const market::ShopLayout layout = market::ShopLayout::kShopStreet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net::StrictMarket market(c.options);
    ASSERT_TRUE(market.Started());
    const std::string item_host = WriteCollectEndpoints(market, market.AuthorityFile());
    std::filesystem::remove(list_);
    const std::string shop = "https://" + ShopHost(market, layout);

    // A refused page says so; a verification page, forced or met by the rate, asks for it.
    const bool refused = !c.options.forced.empty() &&
                         c.options.forced.front().kind == market::Challenge::kAccessDenied;
    const std::string retry = refused ? "页访问被拒绝，稍后重试\n" : "页需要验证，稍后重试\n";
    const auto result = Collect("shop", {shop}, {"--verification-wait", "0.01"});
    EXPECT_THAT(result.err, HasSubstr(retry));
    const auto rows = RowsOf(SampleShop(layout), "https://" + item_host, c.page_two_read ? 0 : 2);
    EXPECT_THAT(ReadRows(list_), UnorderedElementsAreArray(rows));
    const market::Server* server = ShopServer(market, layout);
    if (c.page_two_asked && server != nullptr) {
      EXPECT_THAT(result.err, HasSubstr("  第 2 " + retry));
      int asked = 0;
      for (const auto& request : server->Recorded()) asked += request.target.ends_with("pageNum=2");
      EXPECT_EQ(asked, *c.page_two_asked);
    }
    if (c.page_two_read) {
      EXPECT_EQ(result.exit_code, 0) << result.err;
      EXPECT_THAT(result.err, Not(HasSubstr("没有读取成功")));
      continue;
    }
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, HasSubstr("  第 2 页没有读取成功\n"));
    const std::string last = LastLine(result.err);
    EXPECT_EQ(last, std::string("itempack-cli: collect: pages still ") +
                        (refused ? "refused access" : "asked for verification") + ": 1 page from " +
                        shop + "\n");
    EXPECT_THAT(LastLine(result.err.substr(0, result.err.size() - last.size())),
                EndsWith("  共有 1 页没有读取成功\n"));
  }
}

}  // namespace
}  // namespace e2e
