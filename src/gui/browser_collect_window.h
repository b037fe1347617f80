#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include <QDeadlineTimer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "collect/answer_kind.h"
#include "collect/market_hosts.h"
#include "gui/found_items_intake.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineView;

namespace app {
class OperationLog;
}

namespace gui {

struct RenderedPage;

// What the browser works with; the log must outlive the window.
struct BrowserCollectSetup {
  std::filesystem::path ca_file;  // [ENDPOINTS] ca_file, trusted as the login window trusts it
  collect::MarketHosts hosts;     // which links are items, which pages sign-in pages
  FoundItemsTarget found_items;
  app::OperationLog& log;
};

// "浏览器采集": a browser on the login window's profile, so that a sign-in or a
// passed slider in either counts in both and its cookies go to the jar, which
// adds the items of the page it shows, as the page's scripts built it, to the
// item list. A window of its own, not modal; closing it hides it, page and
// all, and ends "采集所有页".
class BrowserCollectWindow final : public QWidget {
 public:
  BrowserCollectWindow(BrowserCollectSetup setup, QWidget* parent);
  ~BrowserCollectWindow() override;

  QWebEngineView& View() const;
  // Loads what was typed, as Enter in the address box does: "https://" goes in
  // front of an address that starts with neither "http://" nor "https://".
  void Open(const QString& typed);
  // Shows the window in front; the first time centred on its parent's screen.
  void ShowInFront();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();
  void ConnectView();

  // The buttons' actions.
  void CollectThisPage();
  void TurnPage();
  void CollectAllPages();
  void Cancel(const QString& status);

  // Runs a script in the window's own world. `then` hears its answer unless
  // the work it belongs to ended meanwhile; a page that does not answer in
  // time ends the work.
  void RunScript(const QString& script, std::function<void(const QVariant&)> then);
  void ReadPage(std::function<void(const RenderedPage&)> then);
  // Adds the page's items, once each in one "采集所有页"; false when the work
  // is to stop: the page is a sign-in page, a slider or a refusal, or the list
  // takes no rows now.
  bool TakePage(const RenderedPage& page);
  bool TellBlocked(collect::AnswerKind kind);
  // "采集所有页": the page shown, then the next one.
  void ReadThenTurnPage();
  void AwaitNewItems(const QString& ids_before);
  void Poll();
  void KeepPolling();

  void Begin(bool all_pages, const QString& status);
  void End(const QString& status);
  QString Totals() const;
  void UpdateControls();

  BrowserCollectSetup setup_;
  QWebEngineView* view_ = nullptr;
  QLineEdit* address_box_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* forward_ = nullptr;
  QPushButton* reload_ = nullptr;
  QPushButton* collect_page_ = nullptr;
  QPushButton* next_page_ = nullptr;
  QPushButton* all_pages_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* status_ = nullptr;

  bool loading_ = false;
  bool busy_ = false;
  bool placed_ = false;
  // Each piece of work gets a number: answers to an earlier one are dropped.
  quint64 work_ = 0;
  QTimer script_timer_;  // bounds the wait for a script's answer

  // "采集所有页".
  bool all_pages_run_ = false;
  int pages_read_ = 0;
  int rows_added_ = 0;
  std::unordered_set<std::string> taken_ids_;
  QTimer poll_timer_;
  QDeadlineTimer new_items_deadline_;
  QString ids_before_;
  std::optional<QString> ids_last_polled_;
};

}  // namespace gui
