#include "gui/browser_collect_window.h"

#include <chrono>
#include <utility>
#include <vector>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "app/operation_log.h"
#include "collect/collect.h"
#include "collect/found_items.h"
#include "gui/design_name.h"
#include "gui/gbk_qstring.h"
#include "gui/rendered_page.h"
#include "gui/web_session.h"

namespace gui {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 250ms;
// How long a page turned by "采集所有页" may take to show other items.
constexpr auto kNewItemsBound = 15s;
// A script reads the page in milliseconds; a page that gives no answer for
// this long has hung or gone.
constexpr auto kScriptAnswerBound = 15s;
constexpr QSize kDesignSize(960, 640);

// Links that open a window of their own open here: the collection reads this view.
class BrowserView final : public QWebEngineView {
 public:
  using QWebEngineView::QWebEngineView;

 protected:
  QWebEngineView* createWindow(QWebEnginePage::WebWindowType) override { return this; }
};

QString Blocked(collect::AnswerKind kind) {
  switch (kind) {
    case collect::AnswerKind::kLoginWall:
      return Utf8("页面需要登录，请先登录");
    case collect::AnswerKind::kChallenge:
      return Utf8("页面需要验证，请在浏览器中完成验证后再采集");
    case collect::AnswerKind::kDenial:
      return Utf8("页面访问被拒绝，请稍后再试");
    case collect::AnswerKind::kPage:
    case collect::AnswerKind::kNetworkFailure:
      break;
  }
  return {};
}

QPushButton* NewButton(const char* caption) {
  return Named(new QPushButton(Utf8(caption)), caption);
}

}  // namespace

BrowserCollectWindow::BrowserCollectWindow(BrowserCollectSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window), setup_(std::move(setup)) {
  setObjectName(Utf8("BrowserCollectWindow"));
  setWindowTitle(Utf8("浏览器采集"));
  BuildLayout();
  ConnectView();
  script_timer_.setSingleShot(true);
  script_timer_.setInterval(kScriptAnswerBound);
  connect(&script_timer_, &QTimer::timeout, this,
          [this] { Cancel(Utf8("页面没有回应，请刷新后再试")); });
  poll_timer_.setSingleShot(true);
  poll_timer_.setInterval(kPollInterval);
  connect(&poll_timer_, &QTimer::timeout, this, [this] { Poll(); });
  UpdateControls();
}

// The page goes first, while the window's parts are there: the answers its
// scripts still owe arrive as it goes, and are dropped.
BrowserCollectWindow::~BrowserCollectWindow() {
  ++work_;
  delete view_;
}

void BrowserCollectWindow::BuildLayout() {
  view_ = new BrowserView(this);
  address_box_ = Named(new QLineEdit(), "地址栏");
  address_box_->setPlaceholderText(Utf8("输入店铺或搜索页的地址，按回车打开"));
  back_ = NewButton("后退");
  forward_ = NewButton("前进");
  reload_ = NewButton("刷新");
  collect_page_ = NewButton("采集本页");
  next_page_ = NewButton("下一页");
  all_pages_ = NewButton("采集所有页");
  cancel_ = NewButton("取消");
  status_ =
      Named(new QLabel(Utf8("打开店铺或搜索页，页面显示宝贝后点“采集本页”或“采集所有页”")), "状态");
  status_->setWordWrap(true);

  auto* address_row = new QHBoxLayout();
  address_row->addWidget(back_);
  address_row->addWidget(forward_);
  address_row->addWidget(reload_);
  address_row->addWidget(address_box_, 1);
  auto* collect_row = new QHBoxLayout();
  collect_row->addWidget(collect_page_);
  collect_row->addWidget(next_page_);
  collect_row->addWidget(all_pages_);
  collect_row->addWidget(cancel_);
  collect_row->addWidget(status_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(address_row);
  layout->addWidget(view_, 1);
  layout->addLayout(collect_row);

  connect(address_box_, &QLineEdit::returnPressed, this, [this] { Open(address_box_->text()); });
  connect(back_, &QPushButton::clicked, view_, &QWebEngineView::back);
  connect(forward_, &QPushButton::clicked, view_, &QWebEngineView::forward);
  connect(reload_, &QPushButton::clicked, view_, &QWebEngineView::reload);
  connect(collect_page_, &QPushButton::clicked, this, [this] { CollectThisPage(); });
  connect(next_page_, &QPushButton::clicked, this, [this] { TurnPage(); });
  connect(all_pages_, &QPushButton::clicked, this, [this] { CollectAllPages(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(Utf8("已取消")); });
}

void BrowserCollectWindow::ConnectView() {
  ShareWebSession(*view_, setup_.ca_file);
  connect(view_, &QWebEngineView::loadStarted, this, [this] { loading_ = true; });
  connect(view_, &QWebEngineView::loadFinished, this, [this] {
    loading_ = false;
    UpdateControls();
  });
  connect(view_, &QWebEngineView::urlChanged, this, [this](const QUrl& address) {
    address_box_->setText(address.isEmpty() || address.scheme() == QStringLiteral("about")
                              ? QString()
                              : address.toString());
    UpdateControls();
  });
}

QWebEngineView& BrowserCollectWindow::View() const { return *view_; }

void BrowserCollectWindow::Open(const QString& typed) {
  QString address = typed.trimmed();
  if (address.isEmpty()) return;
  if (!address.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
      !address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)) {
    address.prepend(QStringLiteral("https://"));
  }
  if (busy_) Cancel(Utf8("已取消"));
  view_->load(QUrl(address));
}

void BrowserCollectWindow::ShowInFront() {
  if (!placed_ && parentWidget() != nullptr) {
    placed_ = true;
    const QRect screen = parentWidget()->screen()->availableGeometry();
    // Room for a frame the window system adds round it.
    const QSize room = screen.size() - QSize(40, 60);
    resize(kDesignSize.boundedTo(room).expandedTo(minimumSizeHint()));
    move(screen.center() - rect().center());
  }
  show();
  raise();
  activateWindow();
}

void BrowserCollectWindow::closeEvent(QCloseEvent* event) {
  if (busy_) Cancel(Utf8("已取消"));
  QWidget::closeEvent(event);
}

void BrowserCollectWindow::CollectThisPage() {
  if (busy_) return;
  Begin(false, Utf8("正在读取本页…"));
  ReadPage([this](const RenderedPage& page) {
    if (!TakePage(page)) return End(status_->text());
    End(page.items.empty()
            ? Utf8("本页没有找到宝贝")
            : Utf8("本页找到 %1 个宝贝，添加了 %2 个").arg(page.items.size()).arg(rows_added_));
  });
}

void BrowserCollectWindow::TurnPage() {
  if (busy_) return;
  Begin(false, Utf8("正在翻页…"));
  RunScript(ClickNextPageScript(), [this](const QVariant& answer) {
    const QString turned = answer.toString();
    End(turned == QStringLiteral("clicked")    ? Utf8("已点击下一页")
        : turned == QStringLiteral("disabled") ? Utf8("已是最后一页")
                                               : Utf8("本页没有下一页"));
  });
}

void BrowserCollectWindow::CollectAllPages() {
  if (busy_) return;
  Begin(true, Utf8("正在读取第 1 页…"));
  ReadThenTurnPage();
}

void BrowserCollectWindow::Cancel(const QString& status) {
  if (!busy_) return;
  End(all_pages_run_ ? status + Utf8("：") + Totals() : status);
}

void BrowserCollectWindow::RunScript(const QString& script,
                                     std::function<void(const QVariant&)> then) {
  script_timer_.start();
  view_->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                               [window = QPointer<BrowserCollectWindow>(this), work = work_,
                                then = std::move(then)](const QVariant& answer) {
                                 if (window == nullptr || window->work_ != work) return;
                                 window->script_timer_.stop();
                                 then(answer);
                               });
}

void BrowserCollectWindow::ReadPage(std::function<void(const RenderedPage&)> then) {
  RunScript(ReadItemsScript(), [this, then = std::move(then)](const QVariant& answer) {
    then(RenderedPageOf(answer, setup_.hosts));
  });
}

bool BrowserCollectWindow::TellBlocked(collect::AnswerKind kind) {
  const QString blocked = Blocked(kind);
  if (blocked.isEmpty()) return false;
  status_->setText(blocked);
  setup_.log.AppendLogLine(GbkFromQString(QStringLiteral("  ") + blocked) + "\r\n");
  return true;
}

bool BrowserCollectWindow::TakePage(const RenderedPage& page) {
  if (TellBlocked(KindOfRenderedPage(view_->page()->requestedUrl(), view_->url(), page.html,
                                     setup_.hosts))) {
    return false;
  }
  if (!setup_.found_items.list_free()) {
    status_->setText(Utf8("正在生成数据包，生成结束后再采集"));
    return false;
  }
  const std::optional<collect::CollectContext> context = setup_.found_items.collect_context();
  if (!context) {
    status_->setText(Utf8("配置中的规则有误，未添加"));
    return false;
  }
  ++pages_read_;
  std::vector<collect::FoundItem> items;
  for (const collect::FoundItem& item : page.items) {
    // A page turned may still show an item of the last: it is taken once.
    if (!all_pages_run_ || taken_ids_.insert(item.id).second) items.push_back(item);
  }
  if (!items.empty()) rows_added_ += collect::AddFoundItems(*context, items);
  return true;
}

void BrowserCollectWindow::ReadThenTurnPage() {
  ReadPage([this](const RenderedPage& page) {
    if (!TakePage(page)) return End(status_->text());
    if (pages_read_ >= collect::kDefaultMaxPages) {
      return End(Utf8("已到页数上限 %1 页：").arg(collect::kDefaultMaxPages) + Totals());
    }
    status_->setText(Utf8("正在翻页：") + Totals());
    RunScript(ClickNextPageScript(), [this, ids = page.ids](const QVariant& answer) {
      if (answer.toString() != QStringLiteral("clicked")) return End(Utf8("采集完成：") + Totals());
      AwaitNewItems(ids);
    });
  });
}

void BrowserCollectWindow::AwaitNewItems(const QString& ids_before) {
  ids_before_ = ids_before;
  ids_last_polled_.reset();
  new_items_deadline_.setRemainingTime(kNewItemsBound);
  poll_timer_.start();
}

// The next page counts as shown once its item links differ from the last
// page's and stay the same over two looks, with no load going on: cards that
// come one by one, or a page that is still loading, are not read half-built.
void BrowserCollectWindow::Poll() {
  RunScript(ItemIdsScript(), [this](const QVariant& answer) {
    const QString ids = answer.toString();
    const bool settled = !loading_ && ids != ids_before_ && ids_last_polled_ == ids;
    ids_last_polled_ = ids;
    if (!settled) return KeepPolling();
    if (!ids.isEmpty()) {
      status_->setText(Utf8("正在读取第 %1 页…").arg(pages_read_ + 1));
      return ReadThenTurnPage();
    }
    // No item at all: a sign-in page or a slider is said at once; a page
    // whose script has yet to fill it is waited for.
    ReadPage([this](const RenderedPage& page) {
      if (TellBlocked(KindOfRenderedPage(view_->page()->requestedUrl(), view_->url(), page.html,
                                         setup_.hosts))) {
        return End(status_->text());
      }
      KeepPolling();
    });
  });
}

void BrowserCollectWindow::KeepPolling() {
  if (new_items_deadline_.hasExpired()) {
    return End(Utf8("下一页在 15 秒内没有显示新的宝贝，已停止：") + Totals());
  }
  poll_timer_.start();
}

void BrowserCollectWindow::Begin(bool all_pages, const QString& status) {
  ++work_;
  busy_ = true;
  all_pages_run_ = all_pages;
  pages_read_ = 0;
  rows_added_ = 0;
  taken_ids_.clear();
  status_->setText(status);
  UpdateControls();
}

void BrowserCollectWindow::End(const QString& status) {
  ++work_;
  busy_ = false;
  all_pages_run_ = false;
  script_timer_.stop();
  poll_timer_.stop();
  status_->setText(status);
  UpdateControls();
}

QString BrowserCollectWindow::Totals() const {
  return Utf8("共 %1 页，添加了 %2 个宝贝").arg(pages_read_).arg(rows_added_);
}

void BrowserCollectWindow::UpdateControls() {
  back_->setEnabled(view_->history()->canGoBack());
  forward_->setEnabled(view_->history()->canGoForward());
  for (QPushButton* button : {collect_page_, next_page_, all_pages_}) button->setEnabled(!busy_);
  cancel_->setEnabled(busy_);
}

}  // namespace gui
