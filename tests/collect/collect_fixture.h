#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/address_box.h"
#include "app/collection_mode.h"
#include "app/list/item_list.h"
#include "app/list/item_list_row.h"
#include "app/operation_log.h"
#include "app/ports/headless_controls.h"
#include "collect/collect_context.h"
#include "collect/scan_job.h"
#include "collect/scanner.h"
#include "common/headless_ui_thread.h"
#include "market/server.h"
#include "market/shop.h"

namespace collect {

// Loopback ports nothing listens on: should a refused address be fetched after
// all, the request stays on this machine and fails.
inline constexpr const char* kItemHost = "127.0.0.1:9";
inline constexpr const char* kMallHost = "127.0.0.1:7";

// "127.0.0.1:PORT" of a loopback port nobody listens on: bound, then closed.
std::string ClosedHost();

// What the marketplace answers instead of a page when it wants a person: a
// slider page known by its form's address alone or by its element alone, or
// the market's access-denied page.
enum class Verification { kPunishForm, kSlider, kAccessDenied };
std::string VerificationPage(Verification kind);

// Result pages that answer verification pages before their results: (page,
// how many times). Page 0 is the first page, the one without a page number.
struct Verifications {
  std::vector<std::pair<int, int>> times_of_page;
  Verification kind = Verification::kSlider;
};

// A shop of the market on a port of its own.
class ShopServer {
 public:
  explicit ShopServer(market::Shop shop, Verifications verifications = {});

  std::string Host() const;     // "127.0.0.1:PORT"
  std::string Address() const;  // "http://127.0.0.1:PORT/"
  // The targets of the requests received, in arrival order.
  std::vector<std::string> Targets() const;
  // The rows the shop's pages give, page after page.
  std::vector<app::ItemListRow> ExpectedRows() const;
  // The rows of one page.
  std::vector<app::ItemListRow> ExpectedRows(int page) const;

  const market::Shop& Shop() const { return shop_; }

 private:
  market::Shop shop_;
  market::Server server_;
};

// Holds result pages on their way out until the test opens it.
class PageGate {
 public:
  void Pass();  // on the market's threads: counts the arrival, then waits until open
  void WaitForArrivals(int count);
  void Open();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrivals_ = 0;
  bool open_ = false;
};

// What the scanning threads logged, read back from the messages.
struct ScanLog {
  std::map<int, int> reads_of_page;  // page number -> reading lines
  std::vector<int> page_totals;      // of every reading line
  int success_lines = 0;
  std::vector<int> completion_counts;
  std::vector<std::string> other_lines;  // UTF-8
};

ScanLog ReadScanLog(const std::vector<std::string>& messages);

// The window over the headless controls with its own window thread, a fixed
// clock for the stamps, and the collection's scan job and scanner.
class CollectTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Chooses the mode, types the address, presses the button and waits until
  // the scanning threads have ended.
  void CollectAddress(app::CollectionMode mode, std::string_view address);

  std::vector<app::ItemListRow> Rows() const;
  // The log's lines without their stamp, each with its "\r\n".
  std::vector<std::string> LogMessages();
  std::string CountText();

  common::HeadlessUiThread ui_thread_;
  app::HeadlessWindow window_;
  app::ItemList item_list_{ui_thread_, window_.item_list, window_.count_label};
  app::OperationLog log_{ui_thread_, window_.operation_log};
  app::AddressBox address_box_{ui_thread_, window_.address_box};
  ScanJob job_;
  // Verification pages are asked for again as often as in the product, without the waits.
  Scanner scanner_{Scanner::Waits(Scanner::DefaultRetryWaits().size())};
  CollectContext context_{ui_thread_, address_box_, item_list_, log_, {kItemHost, kMallHost},
                          job_,       scanner_,     {}};
};

// Each page's rows in one block and in page order, and every row of the shop
// there once.
void ExpectWholePagesInOrder(const std::vector<app::ItemListRow>& rows, const ShopServer& shop);

}  // namespace collect
