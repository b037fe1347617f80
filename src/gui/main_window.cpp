#include "gui/main_window.h"

#include <thread>
#include <utility>

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/list/list_file_actions.h"
#include "app/messages.h"
#include "app/ports/prompts.h"
#include "app/ports/shell.h"
#include "app/settings/output_path.h"
#include "collect/collect.h"
#include "collect/collect_context.h"
#include "common/encoding.h"
#include "gui/address_box_events.h"
#include "gui/app_icons.h"
#include "gui/browser_collect_window.h"
#include "gui/collect_page.h"
#include "gui/completion_window.h"
#include "gui/design_name.h"
#include "gui/exit_confirm_window.h"
#include "gui/gbk_qstring.h"
#include "gui/item_list_menu.h"
#include "gui/keyboard_shortcuts.h"
#include "gui/listing_rules_group.h"
#include "gui/login_window.h"
#include "gui/mode_page.h"
#include "gui/progress_status.h"
#include "gui/settings_page.h"
#include "run/run_journal.h"

namespace gui {
namespace {

// A page that shows the maker's web page; the browser is the user's own.
QWidget* NewWebPage(const std::string& address, app::Shell& shell) {
  auto* page = new QWidget();
  auto* link = new QLabel(QStringLiteral("<a href=\"page\">") +
                          QStringFromGbk(address).toHtmlEscaped() + QStringLiteral("</a>"));
  QObject::connect(link, &QLabel::linkActivated, page,
                   [&shell, address] { shell.OpenAddress(address); });
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(link);
  layout->addStretch();
  return page;
}

QString ProgramTitle() { return QStringLiteral("itempack ") + QString::fromUtf8(ITEMPACK_VERSION); }

std::optional<ScanFigures> ScanFiguresOf(const collect::ScanProgress& progress) {
  if (!progress.scanning) return std::nullopt;
  return ScanFigures{.pages_done = progress.pages_done,
                     .page_total = progress.page_total,
                     .rows_collected = progress.rows};
}

collect::MarketHosts MarketHostsOf(const app::Endpoints& endpoints) {
  return {endpoints.item_host, endpoints.mall_host, endpoints.login_host};
}

}  // namespace

MainWindow::MainWindow(MainWindowSetup setup, QWidget* parent)
    : QMainWindow(parent),
      setup_(std::move(setup)),
      collect_page_(new CollectPage()),
      settings_page_(new SettingsPage()),
      completion_window_(new CompletionWindow(
          setup_.shell, {setup_.endpoints.upload_help_page, setup_.endpoints.failure_help_page},
          this)),
      window_controls_(*collect_page_),
      settings_controls_(*settings_page_, *collect_page_),
      run_controls_(*collect_page_),
      item_list_(ui_thread_, window_controls_.item_list, window_controls_.count_label),
      log_(ui_thread_, window_controls_.operation_log),
      address_box_(ui_thread_, window_controls_.address_box),
      settings_file_(ui_thread_, settings_controls_.options,
                     settings_controls_.replacement_link_box, setup_.prompts,
                     setup_.files.settings_file),
      run_controller_({
          .ui_thread = ui_thread_,
          .window = window_controls_.Controls(),
          .settings_controls = settings_controls_.Controls(),
          .controls = run_controls_,
          .prompts = setup_.prompts,
          .completion_window = *completion_window_,
          .settings = [this] { return settings_file_.Current(); },
          .credentials = setup_.credentials,
          .endpoints = setup_.endpoints,
          .desktop_folder = setup_.desktop_folder,
          .journal_note = run::JournalNoteFile(setup_.files.state_folder, "itempack"),
      }) {
  setWindowTitle(ProgramTitle());
  setWindowIcon(AppIcon());
  BuildLayout();
  ConnectCollectPage();
}

MainWindow::~MainWindow() {
  // The widgets outlive the core parts; focus moving while they go must not
  // reach the address box rules, nor a page's answer the item list.
  delete address_box_events_;
  delete browser_window_;
  StopScanning();
}

void MainWindow::BuildLayout() {
  auto* toolbar = Named(new QToolBar(), "工具条");
  toolbar->setMovable(false);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  const auto& pages = ModePages();
  for (int n = 1; n <= static_cast<int>(pages.size()); ++n) {
    const ModePage& page = pages[static_cast<std::size_t>(n - 1)];
    QAction* action = toolbar->addAction(ToolbarIcon(page.picture), Utf8(page.caption));
    action->setObjectName(action->text());
    connect(action, &QAction::triggered, this, [this, n] { OpenModePage(n); });
  }
  addToolBar(toolbar);

  banner_ = Named(new QLabel(Utf8(ModePages().front().caption)), "画板8");
  QFont banner_font = banner_->font();
  banner_font.setPointSize(banner_font.pointSize() * 2);
  banner_font.setBold(true);
  banner_->setFont(banner_font);
  description_ = Named(new QLabel(), "透明标签14");
  description_->setWordWrap(true);
  auto* strip = new QHBoxLayout();
  strip->addWidget(banner_);
  strip->addWidget(description_, 1);

  tabs_ = Named(new QTabWidget(), "高级选择夹1");
  tabs_->addTab(NewWebPage(setup_.endpoints.start_page, setup_.shell), Utf8("开始"));
  tabs_->addTab(collect_page_, Utf8("采集"));
  tabs_->addTab(settings_page_, Utf8("配置"));
  tabs_->addTab(NewWebPage(setup_.endpoints.help_page, setup_.shell), Utf8("帮助"));
  // Said in words: the design's caption "3" tells a seller nothing.
  auto* login_button = Named(new QPushButton(Utf8("登录")), "按钮3");
  login_button->setToolTip(Utf8("登录淘宝"));
  connect(login_button, &QPushButton::clicked, this, [this] {
    LoginWindow login(LoginAddress(setup_.endpoints.login_host),
                      common::PathFromText(setup_.endpoints.ca_file), this);
    login.exec();
  });
  tabs_->setCornerWidget(login_button, Qt::TopRightCorner);

  auto* central = new QWidget();
  auto* layout = new QVBoxLayout(central);
  layout->addLayout(strip);
  layout->addWidget(tabs_, 1);
  setCentralWidget(central);
  progress_status_ = new ProgressStatus(
      *statusBar(), {.run = [this] { return run_controller_.Progress(); },
                     .scan = [this] { return ScanFiguresOf(ScanProgressNow()); }});
  geometry_.Restore();
}

void MainWindow::ConnectCollectPage() {
  using run::RunControl;
  CollectPage& page = *collect_page_;
  const auto on_click = [this, &page](RunControl control, auto action) {
    connect(&page.Button(control), &QPushButton::clicked, this, action);
  };
  on_click(RunControl::kAddToList, [this] { StartCollect(); });
  connect(&page.CancelButton(), &QPushButton::clicked, this,
          [this] { collect_thread_.request_stop(); });
  on_click(RunControl::kDelete, [this] { item_list_.DeleteSelectedRows(); });
  on_click(RunControl::kClear, [this] {
    if (app::OfferListExport(ui_thread_, item_list_, setup_.prompts) ==
        app::ListExportChoice::kGoOn) {
      item_list_.ClearList();
    }
  });
  on_click(RunControl::kImportList,
           [this] { app::ImportList(ui_thread_, item_list_, setup_.prompts); });
  connect(&page.ExportButton(), &QPushButton::clicked, this,
          [this] { app::ExportList(ui_thread_, item_list_, setup_.prompts); });
  // The run takes its path from the box when it starts.
  on_click(RunControl::kChangePath, [this] {
    app::ChooseOutputPath(ui_thread_, settings_controls_.save_path_box, setup_.prompts);
  });
  on_click(RunControl::kStart, [this] { run_controller_.StartRun(); });
  on_click(RunControl::kPause, [this] { run_controller_.TogglePause(); });
  on_click(RunControl::kStop, [this] { run_controller_.StopRun(); });
  connect(&settings_page_->SaveButton(), &QPushButton::clicked, this, [this] {
    if (HandOverListingRules(settings_page_->RulesGroup(), settings_file_, setup_.prompts)) {
      settings_file_.SaveSettings();
    }
  });

  connect(&page.BrowserButton(), &QPushButton::clicked, this, [this] { OpenBrowserCollect(); });

  QMenu* menu = NewItemListMenu(
      {ui_thread_, item_list_, setup_.prompts, setup_.shell, setup_.files.directory, FoundItems()},
      this);
  connect(&page.ItemList(), &QTreeWidget::customContextMenuRequested, menu,
          [menu, &page](const QPoint& at) {
            menu->popup(page.ItemList().viewport()->mapToGlobal(at));
          });
  address_box_events_ = new AddressBoxEvents(address_box_, this);
  page.AddressBox().installEventFilter(address_box_events_);
  AddKeyboardShortcuts(*findChild<QToolBar*>(Utf8("工具条")), page,
                       *menu->findChild<QAction*>(Utf8("粘贴")));
}

void MainWindow::OpenModePage(int n) {
  const auto& pages = ModePages();
  if (n < 1 || n > static_cast<int>(pages.size())) return;
  const ModePage& page = pages[static_cast<std::size_t>(n - 1)];
  if (page.asks_exit) {
    AskExit();
    return;
  }
  banner_->setText(Utf8(page.caption));
  if (page.description) description_->setText(Utf8(*page.description));
  if (page.address_label) collect_page_->AddressLabel().setText(Utf8(*page.address_label));
  if (page.tab) tabs_->setCurrentIndex(*page.tab);
  if (page.mode) {
    address_box_.ChangeMode(*page.mode);
    // Which kind of address the box takes is seen from the task bar too.
    setWindowTitle(ProgramTitle() + QStringLiteral(" - ") + Utf8(page.caption));
    // Typing goes straight into the box, in place of its prompt.
    QLineEdit& box = collect_page_->AddressBox();
    box.setFocus(Qt::ShortcutFocusReason);
    box.selectAll();
  }
}

void MainWindow::LoadSettings() {
  settings_file_.LoadSettings();
  settings_page_->RulesGroup().Show(settings_file_.Current().listing_rules);
}

app::Settings MainWindow::CurrentSettings() const { return settings_file_.Current(); }

void MainWindow::OfferUnfinishedRun() { run_controller_.OfferUnfinishedRun(); }

void MainWindow::AppendStartupLines(const std::vector<std::string>& lines) {
  for (const auto& line : lines) log_.AppendLogLine("  " + line + "\r\n");
}

void MainWindow::AskExit() {
  ExitConfirmWindow confirm(this);
  if (confirm.exec() != QDialog::Accepted) return;
  // The list is not kept across restarts: its rows would be lost.
  if (app::OfferListExport(ui_thread_, item_list_, setup_.prompts) ==
      app::ListExportChoice::kGoOn) {
    setup_.exit(0);
  }
}

void MainWindow::SetHideToTray(std::function<bool()> hide_to_tray) {
  hide_to_tray_ = std::move(hide_to_tray);
}

void MainWindow::OnProgressText(std::function<void(const QString&)> on_text) {
  progress_status_->OnTextChanged(std::move(on_text));
}

QString MainWindow::ProgressText() const { return progress_status_->Text(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  // Hidden with no tray to bring it back, the window could not be found again.
  if (hide_to_tray_ && hide_to_tray_()) return;
  AskExit();
}

// A host that never answers must not hold the window: the page is fetched on a
// thread of its own, and the button, the cursor and "取消" say it is going.
void MainWindow::StartCollect() {
  // The end of a run enables the button again even while a collect is going.
  if (collecting_) return;
  const std::optional<collect::CollectContext> context = CollectContextNow();
  if (!context) return;
  collecting_ = true;
  collect_page_->Button(run::RunControl::kAddToList).setEnabled(false);
  collect_page_->CancelButton().show();
  setCursor(Qt::BusyCursor);
  // The thread of the last collect has nothing left but to return: the join is immediate.
  collect_thread_ = std::jthread([this, context = *context](const std::stop_token& stop) {
    collect::Collect(context, stop);
    QMetaObject::invokeMethod(
        this, [this] { EndCollect(); }, Qt::QueuedConnection);
  });
}

// As for a run: a rule whose value did not read must not pass for one left off.
std::optional<collect::CollectContext> MainWindow::CollectContextNow() {
  const app::Settings settings = settings_file_.Current();
  if (!settings.rules_problem.empty()) {
    setup_.prompts.ShowMessage(settings.rules_problem, app::messages::HintTitle());
    return std::nullopt;
  }
  return collect::CollectContext{.ui_thread = ui_thread_,
                                 .address_box = address_box_,
                                 .item_list = item_list_,
                                 .log = log_,
                                 .hosts = MarketHostsOf(setup_.endpoints),
                                 .job = scan_job_,
                                 .scanner = *scanner_,
                                 .rules = collect::CollectRulesOf(settings.listing_rules)};
}

// A run holds the list as it holds "导入列表".
FoundItemsTarget MainWindow::FoundItems() {
  return {.list_free = [this] { return run_controls_.IsEnabled(run::RunControl::kImportList); },
          .collect_context = [this] { return CollectContextNow(); }};
}

void MainWindow::OpenBrowserCollect() {
  if (browser_window_ == nullptr) {
    browser_window_ =
        new BrowserCollectWindow({.ca_file = common::PathFromText(setup_.endpoints.ca_file),
                                  .hosts = MarketHostsOf(setup_.endpoints),
                                  .found_items = FoundItems(),
                                  .log = log_},
                                 this);
  }
  browser_window_->ShowInFront();
}

void MainWindow::EndCollect() {
  collecting_ = false;
  collect_page_->CancelButton().hide();
  unsetCursor();
  // A run that began meanwhile keeps the button off, as it keeps the list's other buttons.
  collect_page_->Button(run::RunControl::kAddToList)
      .setEnabled(run_controls_.IsEnabled(run::RunControl::kImportList));
}

// The collect and the scanning threads may be waiting for the window in Invoke
// while they are joined, so the window keeps answering until the joins are
// done. Clicks wait: one could start another collect meanwhile.
void MainWindow::StopScanning() {
  collect_thread_.request_stop();
  QEventLoop loop;
  std::thread stopper([this, &loop] {
    // Joined first: a collect that got its page would start a scan.
    if (collect_thread_.joinable()) collect_thread_.join();
    scanner_.reset();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  stopper.join();
}

}  // namespace gui
