// One item's conversion against the market's item service and image servers.
#include "convert/convert_item.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/list/item_list.h"
#include "app/ports/headless_controls.h"
#include "app/ports/headless_item_list_control.h"
#include "app/ports/option_controls.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/key_rests.h"
#include "convert/package_rows.h"
#include "convert/run_gate.h"
#include "convert/unoffered_hosts.h"
#include "convert/worker_context.h"
#include "convert_fixture.h"
#include "market/fault_routes.h"
#include "market/image_routes.h"
#include "market/item_answer.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/server.h"
#include "net/cookie_jar.h"
#include "temp_folder.h"

using namespace common::literals;

namespace convert {
namespace {

using common::Utf8ToGbk;
using market::KeyBehaviour;

// Its answer has one main image and no description images, so a successful conversion is quick.
constexpr const char* kKnownItem = "523000000000";  // one main image, no description images
constexpr const char* kUnknownItem = "1";           // every pair gets an error answer
// Every log line of a run carries this number as "线程：2".
constexpr int kWorker = 2;

// Collects appended rows under a lock, because the worker's calls and the test's reads may come
// from different threads. Every row is accepted, and its number is ignored.
class TestRows final : public PackageRows {
 public:
  bool AppendRow(std::string_view row, int /*row_number*/) override {
    std::lock_guard lock(mutex_);
    rows_.emplace_back(row);
    return true;
  }
  std::vector<std::string> Rows() {
    std::lock_guard lock(mutex_);
    return rows_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> rows_;
};

// Requests for one path are held until the test lets them go, or stopped.
class HeldPath {
 public:
  // Marks the request as arrived and wakes AwaitArrival. It then blocks this request until
  // Release, and answers with a stall.
  market::Response Hold() {
    std::unique_lock lock(mutex_);
    arrived_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
    market::Response response;
    response.stall = true;  // a client still waiting gets nothing
    return response;
  }
  void AwaitArrival() {
    std::unique_lock lock(mutex_);
    // Fails after 30 seconds without an arrival. The ASSERT returns only from this helper.
    ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(30), [this] { return arrived_; }));
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool arrived_ = false;
  bool released_ = false;
};

// A banned key's ban, from its first call: short enough to be waited out.
constexpr std::chrono::milliseconds kShortBan{1000};

// Pairs whose keys are their 1-based number N as "N000000N", all for the gateway;
// a banned one is banned for `ban`.
market::CredentialTable MarketPairs(const std::vector<KeyBehaviour>& behaviours,
                                    std::chrono::milliseconds ban = kShortBan) {
  // For k = 0 the key is "10000001" and the secret is 31 'a' followed by "1". PairsUsed reads the
  // number back from the key's last character, so this works for up to nine pairs.
  market::CredentialTable table;
  for (std::size_t k = 0; k < behaviours.size(); ++k) {
    const std::string number = std::to_string(k + 1);
    table.push_back(
        {number + "000000" + number, std::string(31, 'a') + number, behaviours[k], ban});
  }
  return table;
}

class ConvertItemTest : public ConvertTest {
 protected:
  void SetUp() override {
    // Each test starts with an empty cookie jar.
    net::ConfigureCookieJar({});
    market::AddImageRoutes(market_);
    ASSERT_TRUE(market_.Start());
    CheckRadio(app::OptionRadioButton::kFormat5);
    // The folder that Environment hands the run for its image files.
    std::filesystem::create_directories(temp_.Path() / "csv1");
  }
  void TearDown() override {
    // Lets every handler blocked in Hold return, so the server can finish its requests.
    for (const auto& held : held_) held->Release();
  }

  // Adds the table's routes to the server and appends every pair to credentials_.
  void UseItemService(const std::vector<KeyBehaviour>& behaviours,
                      std::chrono::milliseconds ban = kShortBan) {
    const market::CredentialTable table = MarketPairs(behaviours, ban);
    market::AddItemServiceRoutes(market_, table);
    for (const auto& pair : table) credentials_.push_back({pair.key, pair.secret});
  }
  // The gateway answers with this item, whatever was asked.
  void ServeItem(const market::CatalogItem& item) {
    // The single gateway pair replaces any credentials that were set before.
    credentials_ = {{market::kGatewayKey, market::kGatewaySecret}};
    market_.Route(market::kGatewayPath, [this, item](const market::Request&) {
      return market::Response::Ok(market::ItemAnswer(item, market_.BaseUrl()),
                                  market::ItemAnswerContentType(item.encoding));
    });
  }
  // One worker's run over `items`, the item service's pairs behaving as
  // given: each item's result, and the log lines and rows the run added.
  struct Converted {
    std::vector<ItemResult> results;
    std::string log;
    std::size_t rows = 0;
  };
  Converted ConvertWithPairs(const std::vector<KeyBehaviour>& pairs,
                             const std::vector<std::string>& items,
                             std::chrono::milliseconds ban = kShortBan) {
    // Only this run's requests are recorded, and the list holds only `items`.
    market_.ClearRecorded();
    credentials_.clear();
    UseItemService(pairs, ban);
    item_list_.ClearList();
    for (const std::string& id : items) AddRow(id);
    // The counts taken before the run, so only the rows and log text this run adds are returned.
    const std::size_t rows_before = rows_.Rows().size();
    const std::string log_before = LogText();
    // A fresh context and environment for each call, so the key rests start as if no key had
    // rested.
    WorkerContext context(kWorker);
    const ConvertEnvironment environment = Environment(static_cast<int>(items.size()));
    Converted converted;
    // Converts run items 1 to N in order, on this thread.
    for (int n = 1; n <= static_cast<int>(items.size()); ++n) {
      converted.results.push_back(ConvertItem(context, n, environment));
    }
    converted.log = LogText().substr(log_before.size());
    converted.rows = rows_.Rows().size() - rows_before;
    return converted;
  }
  HeldPath& HoldPath(const std::string& path) {
    // held_ keeps the HeldPath alive, and the route holds its own copy of the pointer. TearDown
    // releases every one.
    auto held = held_.emplace_back(std::make_shared<HeldPath>());
    market_.Route(path, [held](const market::Request&) { return held->Hold(); });
    return *held;
  }

  // Row columns in order: the GBK title "宝贝" followed by the id, the price 9.90, an empty column,
  // and the id.
  void AddRow(const std::string& id) { item_list_.AppendRow({"宝贝"_gbk + id, "9.90", "", id}); }
  std::string Host() const { return "127.0.0.1:" + std::to_string(market_.Port()); }
  // The environment of a new run: its keys rest as none did before.
  ConvertEnvironment Environment(int total_items) {
    const std::string host = Host();
    // Sized to the credentials that exist now, so pairs must be set up before Environment is
    // called.
    key_rests_ = std::make_unique<KeyRests>(credentials_.size());
    unoffered_hosts_ = std::make_unique<UnofferedHosts>();
    // All three hosts point at the local market server.
    return {.ui_thread = ui_thread_,
            .item_list = item_list_,
            .log_control = log_control_,
            .settings = settings_,
            .options = Options(),
            .credentials = credentials_,
            .hosts = {host, host, host},
            .mall_host = "detail.tmall.com",
            .rows = rows_,
            .gate = gate_,
            .key_rests = *key_rests_,
            .unoffered_hosts = *unoffered_hosts_,
            .total_items = total_items,
            .image_folder = common::TextFromPath(ImageFolder())};
  }
  std::filesystem::path ImageFolder() const { return temp_.Path() / "csv1"; }

  // The pairs of the item requests, by their 1-based number, in order.
  std::vector<int> PairsUsed() const {
    std::vector<int> used;
    for (const market::Request& request : market_.Recorded()) {
      if (request.Path() != market::kGatewayPath) continue;
      const std::string key = request.QueryValue("app_key").value_or("");
      used.push_back(key.empty() ? 0 : key.back() - '0');
    }
    return used;
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const market::Request& request : market_.Recorded()) paths.push_back(request.Path());
    return paths;
  }
  std::vector<int> Selected() {
    // The list control is read on the window thread.
    return ui_thread_.Call([this] { return list_control_.SelectedRows(); });
  }

  market::Server market_;
  app::TempFolder temp_;
  app::HeadlessItemListControl list_control_;
  app::HeadlessTextControl count_label_;
  app::ItemList item_list_{ui_thread_, list_control_, count_label_};
  app::CredentialList credentials_;
  // Description images are off unless a test turns them on.
  app::Settings settings_{.desc_image_mode = app::DescImageMode::kOff,
                          .desc_image_failure = app::ImageFailure::kKeep,
                          .package_format = app::PackageFormat::k5X,
                          .listing_rules = {}};
  TestRows rows_;
  RunGate gate_;
  std::unique_ptr<KeyRests> key_rests_;
  std::unique_ptr<UnofferedHosts> unoffered_hosts_;
  std::vector<std::shared_ptr<HeldPath>> held_;
};

// "线程：2" + text + "\r\n" after the stamp, for the lines L1 to L7.
std::string Line(const std::string& text) { return Stamp() + "线程：2"_gbk + text + "\r\n"; }

TEST_F(ConvertItemTest, RotatesPairsPerWorkerAndRetriesErrorAnswersOncePerPair) {
  struct Case {
    const char* name;
    std::vector<KeyBehaviour> pairs;
    std::vector<std::string> items;
    std::vector<int> pairs_used;
    int retries;  // L2 lines
    int gave_up;  // L3 lines
    std::size_t succeeded;
  };
  // In the third case the unknown item is asked 4 times, once per pair plus one (N + 1 with N =
  // 3). That gives 3 retry lines and one give-up line, and only the two known items make rows.
  constexpr auto kOk = KeyBehaviour::kAnswers;
  constexpr auto kFails = KeyBehaviour::kFails;
  const Case cases[] = {
      {"each item takes the next pair, the fourth the first again",
       {kOk, kOk, kOk},
       {kKnownItem, kKnownItem, kKnownItem, kKnownItem},
       {1, 2, 3, 1},
       0,
       0,
       4},
      {"an error answer is retried with the next pair, the next item starts over",
       {kOk, kFails, kOk},
       {kKnownItem, kKnownItem, kKnownItem},
       {1, 2, 3, 1},
       1,
       0,
       3},
      {"an item every pair refuses is asked N + 1 times and fails",
       {kOk, kOk, kOk},
       {kKnownItem, kUnknownItem, kKnownItem},
       {1, 2, 3, 1, 2, 1},
       3,
       1,
       2},
      {"one pair that fails is asked twice", {kFails}, {kKnownItem}, {1, 1}, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted converted = ConvertWithPairs(c.pairs, c.items);

    EXPECT_EQ(PairsUsed(), c.pairs_used);
    // Splitting on the text gives one more piece than it has occurrences, so subtracting one
    // counts the lines.
    EXPECT_EQ(common::SplitText(converted.log, "正在重试"_gbk).size() - 1, std::size_t(c.retries));
    EXPECT_EQ(common::SplitText(converted.log, "请联系"_gbk).size() - 1, std::size_t(c.gave_up));
    EXPECT_EQ(converted.rows, c.succeeded);
  }
}

// The log's lines that hold `gbk`, without their stamps.
std::vector<std::string> LinesWith(const std::string& log, const std::string& gbk) {
  std::vector<std::string> lines;
  for (const std::string& line : common::SplitText(log, "\r\n")) {
    if (common::ContainsText(line, gbk)) lines.push_back(line.substr(Stamp().size()));
  }
  return lines;
}

TEST_F(ConvertItemTest, ABannedKeyRestsAndTheItemGoesOnWithTheNextKeyThatDoesNot) {
  struct Case {
    const char* name;
    std::vector<KeyBehaviour> pairs;
    std::chrono::milliseconds ban;
    std::vector<std::string> items;
    std::vector<int> pairs_used;
    std::vector<std::string> rest_lines;  // GBK
    int gave_up;                          // L3 lines
    std::size_t succeeded;
    ItemFailure last_failure;  // the last item's
  };
  constexpr auto kOk = KeyBehaviour::kAnswers;
  constexpr auto kBanned = KeyBehaviour::kBanned;
  // An item id whose answer is the call-limited fault whichever key asks, so every try is banned.
  const std::string banned_out(market::ItemIdOf(market::ItemFault::kCallLimited));
  // In the first case key 1 is banned for an hour, yet the log says it rests 300 seconds, so the
  // rest stops at its cap. Key 2 then takes the item and the two after it.
  const Case cases[] = {
      {"a long ban: the other key takes the items, the rest at its cap",
       {kBanned, kOk},
       std::chrono::hours(1),
       {kKnownItem, kKnownItem, kKnownItem},
       {1, 2, 2, 2},
       {"  密钥 1000… 调用次数超限，暂停 300 秒"_gbk},
       0,
       3,
       {}},
      {"every key banned: the item waits for the first to wake, then converts",
       {kBanned, kBanned},
       kShortBan,
       {kKnownItem},
       {1, 2, 1},
       {"  密钥 1000… 调用次数超限，暂停 1 秒"_gbk, "  密钥 2000… 调用次数超限，暂停 1 秒"_gbk},
       0,
       1,
       {}},
      {"a ban at every try: the item gives up after its rounds, the rest said once",
       {kOk},
       kShortBan,
       {banned_out},
       {1, 1, 1},
       {"  密钥 1000… 调用次数超限，暂停 1 秒"_gbk},
       1,
       0,
       {ItemFailureKind::kCallLimited,
        "调用次数超限：7 App Call Limited (accesscontrol.limited-by-app-access-count This ban "
        "will last for 1 more seconds)"_gbk}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted converted = ConvertWithPairs(c.pairs, c.items, c.ban);

    EXPECT_EQ(PairsUsed(), c.pairs_used);
    EXPECT_EQ(LinesWith(converted.log, "调用次数超限"_gbk), c.rest_lines);
    // A ban moves to another key without writing a retry line.
    EXPECT_EQ(LinesWith(converted.log, "正在重试"_gbk).size(), 0u) << "a ban is no retry";
    EXPECT_EQ(LinesWith(converted.log, "请联系"_gbk).size(), std::size_t(c.gave_up));
    EXPECT_EQ(converted.rows, c.succeeded);
    EXPECT_EQ(converted.results.back().failure, c.last_failure);
  }
}

TEST_F(ConvertItemTest, AStopEndsTheWaitForAKeyAtOnce) {
  // The only key is banned for an hour, so the worker can only wait.
  UseItemService({KeyBehaviour::kBanned}, std::chrono::hours(1));
  AddRow(kKnownItem);
  // The gate opens before the run, so that Stop is the only thing that ends the wait.
  gate_.Reset();
  WorkerContext context(kWorker);
  const ConvertEnvironment environment = Environment(1);
  ItemResult result;
  std::jthread worker([&] { result = ConvertItem(context, 1, environment); });

  // Waits for the worker to be waiting on a key, so the stop arrives during the wait.
  EXPECT_TRUE(key_rests_->AwaitWaiting(1, std::chrono::seconds(30)));
  gate_.Stop();
  worker.join();

  // The wait ends without a second request or a completion line.
  EXPECT_EQ(result.outcome, ItemOutcome::kAbandoned);
  EXPECT_EQ(PairsUsed(), std::vector<int>{1});
  EXPECT_FALSE(common::ContainsText(LogText(), "下载完成"_gbk));
}

// The gateway does not offer the call to one key, proxy A (another name for
// the market) not to the other: each host is said once, however many items
// it refuses, and every item fails with the answer it got.
TEST_F(ConvertItemTest, AHostThatDoesNotOfferTheCallIsSaidOnceInTheRun) {
  // The first key gets an invalid-method answer, the second a no-permission answer.
  const market::CredentialTable table = {
      {"20000001", std::string(32, 'a'), KeyBehaviour::kInvalidMethod},
      {"20000099", std::string(32, 'b'), KeyBehaviour::kNoPermission},
  };
  market::AddItemServiceRoutes(market_, table);
  for (const auto& pair : table) credentials_.push_back({pair.key, pair.secret});
  for (int k = 0; k < 3; ++k) AddRow(kKnownItem);
  ConvertEnvironment environment = Environment(3);
  // Reaches the same server under a different host name, so it counts as its own host.
  const std::string proxy_host = "localhost:" + std::to_string(market_.Port());
  environment.hosts.proxy_a_host = proxy_host;
  WorkerContext context(kWorker);

  // All three items fail with the invalid-method text.
  for (int n = 1; n <= 3; ++n) {
    const ItemResult result = ConvertItem(context, n, environment);
    EXPECT_EQ(result.outcome, ItemOutcome::kFailed);
    EXPECT_EQ(result.failure,
              (ItemFailure{ItemFailureKind::kServiceRefused,
                           "商品服务拒绝：22 Invalid method (isv.invalid-method)"_gbk}));
  }

  // Each host is named once, in the order it refused, however many items it refused.
  const std::string tail = " 不再向此密钥提供 taobao.item.get，请在 [ENDPOINTS] 中设置代理"_gbk;
  EXPECT_EQ(LinesWith(LogText(), "不再向此密钥提供"_gbk),
            (std::vector<std::string>{"  商品服务 "_gbk + Host() + tail,
                                      "  商品服务 "_gbk + proxy_host + tail}));
  EXPECT_EQ(unoffered_hosts_->Hosts(), (std::vector<std::string>{Host(), proxy_host}));
}

TEST_F(ConvertItemTest, LogsEveryLineOfAFailedItemExactly) {
  UseItemService({KeyBehaviour::kFails});
  for (const char* id : {"11", "12", "13"}) AddRow(id);
  WorkerContext context(kWorker);

  // Run item 3 of 4 reads the list's third row, whose id is 13.
  ConvertItem(context, 3, Environment(4));

  const std::string of = "3/4";
  // The fixed clock allows the log to be compared whole. The lines after the give-up line carry no
  // "线程：2".
  EXPECT_EQ(
      LogText(),
      Line("  开始下载 第："_gbk + of + " 个宝贝:宝贝13"_gbk) +
          Line("  第3个宝贝下载失败！正在重试！"_gbk) +
          Line("  第3个宝贝下载失败！####################请联系工具开始页下方的在线客服！"_gbk) +
          Line("  开始获取 第："_gbk + of + " 个宝贝   基本信息！"_gbk) +
          Line("  获取成功 第："_gbk + of + " 个宝贝   基本信息！"_gbk) +
          Line("  开始获取 第："_gbk + of + "  个宝贝   描述信息！"_gbk) +
          Line("  成功获取 第："_gbk + of + "  个宝贝   描述信息！"_gbk) + Stamp() +
          "  开始下载 第："_gbk + of + "  个宝贝   宝贝主图数据！\r\n"_gbk + Stamp() +
          "  下载完毕 第："_gbk + of + "  个宝贝   宝贝主图数据！\r\n"_gbk + Stamp() +
          "  开始下载 第："_gbk + of + "  个宝贝   销售属性图片数据！\r\n"_gbk + Stamp() +
          "  下载完毕 第："_gbk + of + "  个宝贝   销售属性图片数据！\r\n"_gbk + Stamp() +
          " 线程：2 第："_gbk + of + " 个宝贝 下载完成！\r\n"_gbk);
  // A failed item adds no row and selects no row in the list.
  EXPECT_TRUE(rows_.Rows().empty());
  EXPECT_TRUE(Selected().empty());
}

TEST_F(ConvertItemTest, AsksThenFetchesDescriptionMainAndSalesAttributeImagesInOrder) {
  // An item with description images, main images and sales attribute images.
  const market::CatalogItem& item = *market::FindCatalogItem("522380265102");
  UseItemService({KeyBehaviour::kAnswers});
  settings_.desc_image_mode = app::DescImageMode::kAll;
  AddRow("1");
  AddRow(item.num_iid);
  // Row 0 is selected beforehand, so after the run the selection must also include the converted
  // row 1.
  ui_thread_.Invoke([this] { list_control_.SelectRow(0); });
  WorkerContext context(kWorker);

  const ItemResult result = ConvertItem(context, 2, Environment(2));

  EXPECT_EQ(result.outcome, ItemOutcome::kSucceeded);
  EXPECT_EQ(result.failure, ItemFailure{});
  // The description's images in the order they stand, then the mobile one's.
  std::vector<std::string> expected = {
      market::kGatewayPath, "/img/imgextra/taobao/i1/522380265102_d1.jpg",
      "/img/imgextra/taobao/i2/522380265102_d2.jpg", "/img/imgextra/taobao/i1/522380265102_w1.jpg"};
  // After the description images come the main images, then the sales attribute images, in catalog
  // order.
  for (const auto* images : {&item.item_imgs, &item.prop_imgs}) {
    for (const market::CatalogImage& image : *images) expected.push_back(image.path);
  }
  EXPECT_EQ(Paths(), expected);

  // The lines of the steps, in order, without the image lines of each group.
  std::vector<std::string> steps;
  for (const std::string& line : common::SplitText(LogText(), "\r\n")) {
    // min covers lines shorter than the stamp, such as the empty piece after the last CRLF that
    // ends the expected list.
    const std::string message = line.substr(std::min(line.size(), Stamp().size()));
    // Skips each image's own progress line, keeping the step lines.
    if (!common::ContainsText(message, "正在下载 第："_gbk)) steps.push_back(message);
  }
  const std::string of = "2/2";
  const std::string desc_image = " 线程：2  正在下载第:"_gbk + of + " 个宝贝 描述图片 "_gbk;
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "线程：2  开始下载 第："_gbk + of + " 个宝贝:宝贝"_gbk + item.num_iid,
                       "线程：2  开始获取 第："_gbk + of + " 个宝贝   基本信息！"_gbk,
                       "线程：2  获取成功 第："_gbk + of + " 个宝贝   基本信息！"_gbk,
                       "线程：2  开始获取 第："_gbk + of + "  个宝贝   描述信息！"_gbk,
                       "线程：2  成功获取 第："_gbk + of + "  个宝贝   描述信息！"_gbk,
                       desc_image + "1/2",
                       desc_image + "2/2",
                       desc_image + "1/1",
                       "  开始下载 第："_gbk + of + "  个宝贝   宝贝主图数据！"_gbk,
                       "  下载完毕 第："_gbk + of + "  个宝贝   宝贝主图数据！"_gbk,
                       "  开始下载 第："_gbk + of + "  个宝贝   销售属性图片数据！"_gbk,
                       "  下载完毕 第："_gbk + of + "  个宝贝   销售属性图片数据！"_gbk,
                       " 线程：2 第："_gbk + of + " 个宝贝 下载完成！"_gbk,
                       "",
                   }));
  ASSERT_EQ(rows_.Rows().size(), 1u);
  EXPECT_TRUE(rows_.Rows().front().ends_with("\r\n"));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));

  // The result names the row and exactly the files the item left, with their sizes.
  EXPECT_EQ(result.row, rows_.Rows().front());
  // Every regular file under the image folder, with its size, for comparison with the result's own
  // list.
  std::vector<ImageFile> on_disk;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ImageFolder())) {
    if (entry.is_regular_file()) {
      on_disk.push_back({common::TextFromPath(entry.path()), entry.file_size()});
    }
  }
  std::vector<ImageFile> images = result.images;
  for (auto* files : {&on_disk, &images}) {
    std::sort(files->begin(), files->end(),
              [](const ImageFile& a, const ImageFile& b) { return a.path < b.path; });
  }
  EXPECT_EQ(images, on_disk);
  // 3 description images plus every main image and every sales attribute image.
  EXPECT_EQ(images.size(), 3 + item.item_imgs.size() + item.prop_imgs.size());
}

// A run that goes on after a cut refills the list with the rows it has left:
// its row 3 is then the list's second, and keeps its number in the log.
TEST_F(ConvertItemTest, RowOfTheRunIsReadAndSelectedWhereTheListHoldsIt) {
  UseItemService({KeyBehaviour::kAnswers});
  AddRow("1");
  AddRow(kKnownItem);
  ConvertEnvironment environment = Environment(3);
  // The run's third item maps to the third entry, which is list row 1. The -1 marks a run row the
  // list no longer holds.
  environment.list_rows = {-1, 0, 1};
  WorkerContext context(kWorker);

  const ItemResult result = ConvertItem(context, 3, environment);

  EXPECT_EQ(result.outcome, ItemOutcome::kSucceeded);
  // Exactly one gateway request, for the row read from list row 1.
  EXPECT_EQ(PairsUsed().size(), 1u);
  EXPECT_TRUE(LogText().starts_with(Line("  开始下载 第：3/3 个宝贝:宝贝"_gbk + kKnownItem)))
      << LogText();
  EXPECT_EQ(Selected(), std::vector<int>{1});
}

TEST_F(ConvertItemTest, ItemWithoutTitleFailsButKeepsItsImages) {
  struct Case {
    const char* name;
    const char* title;
    std::optional<app::TitleRule> rule;
  };
  // A prefix alone would make a row of an item without a title.
  const app::TitleRule empties{
      .replacements = {{"钱包"_gbk, ""}}, .prefix = "【新】"_gbk, .suffix = {}};
  const Case cases[] = {{"no title element", "", std::nullopt},
                        {"a title the clean-up empties", "amp;", std::nullopt},
                        {"a title the title rule empties", "钱包", empties},
                        {"no title element, a prefix set", "", empties}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_.listing_rules.title = c.rule;
    market::CatalogItem item = *market::FindCatalogItem("522380265102");
    item.title = c.title;
    ServeItem(item);
    item_list_.ClearList();
    AddRow(item.num_iid);
    // Each case starts with an empty image folder, so the count covers only this case's files.
    std::filesystem::remove_all(ImageFolder());
    std::filesystem::create_directories(ImageFolder());
    WorkerContext context(kWorker);

    ConvertItem(context, 1, Environment(1));

    std::size_t image_files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ImageFolder())) {
      image_files += entry.path().extension() == ".tbi" ? 1 : 0;
    }
    // With description images off, the files are the main and sales attribute images, written
    // before the missing title fails the item.
    EXPECT_EQ(image_files, item.item_imgs.size() + item.prop_imgs.size());
    EXPECT_TRUE(rows_.Rows().empty());
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(LogText().ends_with(" 线程：2 第：1/1 个宝贝 下载完成！\r\n"_gbk));
  }
}

TEST_F(ConvertItemTest, StopAbandonsTheItemAtOnce) {
  const market::CatalogItem& item = *market::FindCatalogItem(kKnownItem);
  struct Case {
    const char* name;
    std::string held_path;
  };
  const Case cases[] = {{"during the item request", market::kGatewayPath},
                        {"during a main image", item.item_imgs.front().path}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseItemService({KeyBehaviour::kAnswers});
    // The held path blocks either the item request or the first main image, so Stop arrives while
    // a request is in flight.
    HeldPath& held = HoldPath(c.held_path);
    item_list_.ClearList();
    AddRow(item.num_iid);
    gate_.Reset();
    WorkerContext context(kWorker);
    const ConvertEnvironment environment = Environment(1);
    ItemResult result;
    std::jthread worker([&] { result = ConvertItem(context, 1, environment); });

    // Stops only once the request has reached the server.
    held.AwaitArrival();
    gate_.Stop();
    worker.join();

    EXPECT_EQ(result.outcome, ItemOutcome::kAbandoned);
    EXPECT_EQ(result.failure.kind, ItemFailureKind::kStopped);
    EXPECT_TRUE(rows_.Rows().empty());
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(common::ContainsText(LogText(), "下载完成"_gbk));
  }
}

// The marketplace refuses a price of 0.00 or less: such an item fails before
// any of its images is fetched, and its row stays unselected in the list.
TEST_F(ConvertItemTest, PriceRuleLeavingNoPositivePriceFailsTheItemBeforeItsImages) {
  struct Case {
    const char* name;
    const char* first_sku_price;
    const char* add;
  };
  const Case cases[] = {{"the item's price", "159.00", "-200"}, {"one SKU's price", "5.00", "-10"}};
  settings_.desc_image_mode = app::DescImageMode::kAll;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    market::CatalogItem item = *market::FindCatalogItem("522380265102");
    // Sets the first SKU's price for each case.
    item.skus.front().price = c.first_sku_price;
    ServeItem(item);
    // A factor of kMicros with an added amount. In the first case 159.00 - 200 gives -41.00, in
    // the second 5.00 - 10 gives -5.00.
    settings_.listing_rules.price = app::PriceRule{.factor_micros = app::kMicros,
                                                   .add_micros = *app::ParseAmount(c.add),
                                                   .rounding = app::PriceRounding::kCent,
                                                   .floor_micros = 0};
    item_list_.ClearList();
    AddRow(item.num_iid);
    market_.ClearRecorded();
    WorkerContext context(kWorker);

    const ItemResult result = ConvertItem(context, 1, Environment(1));

    EXPECT_EQ(result.outcome, ItemOutcome::kFailed);
    EXPECT_EQ(result.failure,
              (ItemFailure{ItemFailureKind::kPriceNotPositive, "价格规则得出的价格不是正数"_gbk}));
    // Only the item request is made, and no image file is written.
    EXPECT_EQ(Paths(), std::vector<std::string>{market::kGatewayPath});
    EXPECT_TRUE(std::filesystem::is_empty(ImageFolder()));
    EXPECT_TRUE(rows_.Rows().empty());
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(LogText().ends_with(Line("  第1个宝贝价格规则得出的价格不是正数"_gbk)))
        << common::GbkToUtf8(LogText());
  }
}

TEST_F(ConvertItemTest, AFailedItemSaysWhy) {
  // Started, then stopped, so its port likely has nothing listening and a connection to it is
  // refused.
  market::Server closed;
  ASSERT_TRUE(closed.Start());
  const std::string closed_host = "127.0.0.1:" + std::to_string(closed.Port());
  closed.Stop();
  market::CatalogItem untitled = *market::FindCatalogItem(kKnownItem);
  untitled.title = "amp;";
  const std::string missing_folder = common::TextFromPath(temp_.Path() / "no-such-folder");
  struct Case {
    const char* name;
    std::function<void()> arrange;  // the credentials and the item service's answers
    const char* item_id;
    bool gateway_closed;
    bool image_folder_missing;
    ItemFailureKind kind;
    std::string text;  // GBK; the whole text, or how it starts for an image not written
  };
  const Case cases[] = {
      {"every pair refused", [this] { UseItemService({KeyBehaviour::kFails}); }, kKnownItem, false,
       false, ItemFailureKind::kServiceRefused,
       Utf8ToGbk("商品服务拒绝：15 Remote service error (isp.remote-service-unavailable "
                 "服务暂时不可用)")},
      {"refusal without a sub message",
       [this] {
         UseItemService({KeyBehaviour::kAnswers});
         // A wrong secret for the only pair gives an invalid-signature refusal without a sub
         // message.
         credentials_.front().secret = std::string(32, 'b');
       },
       kKnownItem, false, false, ItemFailureKind::kServiceRefused,
       "商品服务拒绝：25 Invalid signature (isv.invalid-signature)"_gbk},
      {"unknown item", [this] { UseItemService({KeyBehaviour::kAnswers}); }, kUnknownItem, false,
       false, ItemFailureKind::kItemGone,
       Utf8ToGbk("宝贝已不存在：15 Remote service error (isv.item-get-service-error:ITEM_NOT_FOUND "
                 "宝贝不存在)")},
      {"an item answer without its item",
       [this] {
         credentials_ = {{market::kGatewayKey, market::kGatewaySecret}};
         // A well-formed reply that holds no item element.
         market_.Route(market::kGatewayPath, [](const market::Request&) {
           return market::Response::Ok(
               R"(<?xml version="1.0" encoding="utf-8" ?><item_get_response></item_get_response>)",
               "text/xml;charset=UTF-8");
         });
       },
       kKnownItem, false, false, ItemFailureKind::kItemGone, "宝贝已不存在：回答中没有宝贝"_gbk},
      {"gateway refuses the connection", [this] { UseItemService({KeyBehaviour::kAnswers}); },
       kKnownItem, true, false, ItemFailureKind::kNetwork,
       "网络错误：connection refused by "_gbk + closed_host},
      {"no title after clean-up", [&] { ServeItem(untitled); }, kKnownItem, false, false,
       ItemFailureKind::kNoTitle, "宝贝标题清理后为空"_gbk},
      {"image file not written", [this] { UseItemService({KeyBehaviour::kAnswers}); }, kKnownItem,
       false, true, ItemFailureKind::kImageNotWritten, "图片保存失败："_gbk + missing_folder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    credentials_.clear();
    c.arrange();
    item_list_.ClearList();
    AddRow(c.item_id);
    ConvertEnvironment environment = Environment(1);
    if (c.gateway_closed) environment.hosts.gateway_host = closed_host;
    // The missing folder makes the first image write fail.
    if (c.image_folder_missing) environment.image_folder = missing_folder;
    WorkerContext context(kWorker);

    const ItemResult result = ConvertItem(context, 1, environment);

    EXPECT_EQ(result.outcome, ItemOutcome::kFailed);
    EXPECT_EQ(result.failure.kind, c.kind);
    if (c.image_folder_missing) {
      // After the folder's name the text depends on the system's error, so only the start is
      // compared.
      EXPECT_TRUE(result.failure.text.starts_with(c.text)) << result.failure.text;
    } else {
      EXPECT_EQ(result.failure.text, c.text);
    }
    EXPECT_TRUE(rows_.Rows().empty());
  }
}

}  // namespace
}  // namespace convert
